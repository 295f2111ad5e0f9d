#pragma once

#include "app/shell/Notifier.h"
#include "app/shell/alerts/ChoiceAlert.h"
#include "core/base/Lang.h"

#include <optional>
#include <string>

/// The dialogs of the menu's switches and of the install place. In each, the choice `true`
/// is the button that goes ahead (turn on, open settings, quit, turn on anyway).
namespace quellin::SwitchDialogs {

/// Before the Tailscale watchdog is switched on: "Turn On" or "Cancel".
ChoiceAlert<bool> tailscaleRecovery(Lang lang);
/// Notifications are not allowed: where the system's settings decide, how to allow them
/// there; where the desktop's notification service does, that none answered (and `reason`,
/// when known) and what to do. "Open Settings" only where the desktop has such a page.
ChoiceAlert<bool> notificationsDenied(Notifier::Grantor grantor, bool canOpenSettings,
                                      const std::optional<std::string>& reason, Lang lang);
/// The program runs from a temporary copy: "Quit" or "Continue for Now".
ChoiceAlert<bool> moveGuidance(Lang lang);
/// The program runs from `folder`, outside the Applications folder: "Not Now" or "Turn On
/// Anyway".
ChoiceAlert<bool> outsideApplications(const std::string& folder, Lang lang);
/// Switching launch at login failed for `reason`.
ChoiceAlert<bool> loginItemFailed(const std::string& reason, Lang lang);
/// The login item waits for the owner's approval: "Open Settings" or "Close".
ChoiceAlert<bool> loginItemNeedsApproval(Lang lang);

} // namespace quellin::SwitchDialogs
