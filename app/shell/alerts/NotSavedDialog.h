#pragma once

#include "app/shell/Alert.h"
#include "core/base/Lang.h"
#include "core/settings/StoreOutcome.h"

/// The alert shown when a change the owner made could not be stored.
namespace quellin::NotSavedDialog {

/// What the owner changed.
enum class Change {
    notifications,     ///< the switch "Notify Me When It Gets Worse"
    tailscaleRecovery, ///< the switch "Restart Tailscale When It Stops"
    acceptedWarnings,  ///< a warning counted or no longer counted
    otherWayIn,        ///< the guide's answer about another way onto the home network
    rehearsal,         ///< the guide's answer about the trial run
    cardAddress,       ///< the address the lockout card carries
};

/// Says what was not saved, the file that could not be written and the system's reason,
/// and that the menu shows what is stored; one "OK" button.
Alert make(Change change, const StoreOutcome::Failure& failure, Lang lang);

} // namespace quellin::NotSavedDialog
