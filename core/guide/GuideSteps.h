#pragma once

// The three preparation steps one by one; `Guide::steps` (core/guide/Guide.h) puts them together.

#include "core/base/Lang.h"
#include "core/base/Time.h"
#include "core/model/Facts.h"
#include "core/model/UnlockGuide.h"

#include <optional>
#include <string>
#include <string_view>

namespace quellin::Guide {

/// An instruction without a command, as most are.
inline GuideInstruction instruction(std::string text) {
    return GuideInstruction{std::move(text), std::nullopt};
}

/// The headline while preparing: "1 of 3 ready (2 to go)", then the ready line, then the line
/// with the day of the last successful trial.
std::string progressHeadline(int ready, int total, const std::optional<Time>& rehearsedAt,
                             Lang lang);

/// The label of the button that opens the Sharing pane, shown by the remote-login step and by
/// the note on getting to the desktop after unlocking.
std::string sharingSettingsLabel(Lang lang);

/// Remote Login (SSH) is on and accepts this user, who can unlock the disk.
GuideStep remoteLoginStep(const Facts& facts, const std::optional<LocalIdentity>& identity,
                          Lang lang);

/// This Mac is on the network while it waits at the password screen.
GuideStep networkStep(const Facts& facts, const std::optional<LocalIdentity>& identity, Lang lang);

/// Something at home, or the owner's own way in, lets traffic from outside reach the home
/// network before this Mac's own Tailscale runs.
GuideStep relayStep(const Facts& facts, const std::optional<LocalIdentity>& identity, Lang lang,
                    Time now);

} // namespace quellin::Guide
