#pragma once

// The offer to leave the disk key for one later restart (`fdesetup authrestart
// -delayminutes -1`): its texts, the Terminal script and the rule for a key still waiting.

#include "core/base/Lang.h"
#include "core/base/Time.h"
#include "core/restart/SafeRestart.h"

#include <optional>
#include <string>
#include <string_view>

namespace quellin::KeyDeposit {

/// What "Copy Command" copies and the explanation shows.
inline constexpr std::string_view command = "sudo fdesetup authrestart -delayminutes -1";

/// The menu item's title.
std::string menuTitle(Lang lang);

/// A key left after the last start-up still waits for the next restart
/// (`Facts::keyLeftAfterBoot`).
bool isHeld(const std::optional<Time>& depositedAt, const std::optional<Time>& bootedAt);

/// The confirmation dialog's message text; the safe restart's for every availability but
/// `available`.
std::string headline(SafeRestart::Availability availability, Lang lang);

/// The confirmation dialog's informative text. `notNeeded` and `unsupported` read as the
/// safe restart's; `userName` (an empty name counts as none) is used only when `available`.
std::string explanation(SafeRestart::Availability availability,
                        const std::optional<std::string>& userName, Lang lang);

/// The message text on `platform`; on Linux the safe restart's unsupported one.
std::string headline(SafeRestart::Availability availability, Lang lang, Platform platform);

/// The informative text on `platform`; on Linux the safe restart's one-line reason.
std::string explanation(SafeRestart::Availability availability,
                        const std::optional<std::string>& userName, Lang lang, Platform platform);

/// The complete zsh script Terminal runs: 45 lines, the last one empty. It stops a running
/// backup first (or gives up with status 1), leaves the key, and only when that succeeded
/// records the time under `PreferenceKeys::keyDepositedAt`. It exits with the command's status.
std::string script(Lang lang);

} // namespace quellin::KeyDeposit
