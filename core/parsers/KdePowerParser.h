#pragma once

#include <optional>
#include <string>
#include <string_view>

/// KDE Plasma's power management settings on power (the AC profile): Plasma 6 keeps them in
/// powerdevilrc (only what differs from its defaults), Plasma 5 in powermanagementprofilesrc.
namespace quellin::KdePowerParser {

/// What the AC profile does.
struct Profile {
    /// Minutes of idle time before the computer sleeps, hibernates or shuts down; 0 when it
    /// never does.
    int sleepMinutes = 0;
    /// The lid action in logind's words (suspend, hibernate, hybrid-sleep, poweroff, lock,
    /// ignore); nothing when the profile leaves the lid to its default.
    std::optional<std::string> lidAction;
    /// The idle action is Plasma's default, not the owner's choice.
    bool sleepIsDefault = false;
    bool operator==(const Profile&) const = default;
};

/// Plasma 6's defaults for the AC profile on a computer that is not a phone or a virtual
/// machine: sleep after 15 minutes, sleep when the lid closes.
inline constexpr int plasma6DefaultSleepSeconds = 900;

/// The AC profile of Plasma 6's powerdevilrc text ([AC][SuspendAndShutdown]
/// AutoSuspendAction, AutoSuspendIdleTimeoutSec, LidAction), its defaults where a key is
/// missing.
Profile plasma6(std::string_view powerdevilrc);

/// The AC profile of Plasma 5's powermanagementprofilesrc text: [AC][SuspendSession]
/// suspendType and idleTime (milliseconds) — no such group means no automatic sleep —
/// and [AC][HandleButtonEvents] lidAction. Nothing when the file has no [AC] groups at all.
std::optional<Profile> plasma5(std::string_view profilesrc);

} // namespace quellin::KdePowerParser
