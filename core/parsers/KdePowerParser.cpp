/*
 * Turns the text of Plasma's power settings into one Profile for the AC state. Both entry points
 * read the text into INI entries, pick numbers out by section and key, and pass them through the
 * same helpers, which decide whether an action counts as sleeping, name the lid action and convert
 * time to minutes. They differ on gaps: plasma6 fills a missing key with a default, while plasma5
 * leaves the field unset or at zero.
 */
#include "core/parsers/KdePowerParser.h"

#include "core/base/Numbers.h"
#include "core/base/TextLines.h"
#include "core/parsers/IniParser.h"

#include <cmath>

namespace quellin::KdePowerParser {

namespace {

// Plasma's action codes (the same in 5 and 6).
constexpr std::uint64_t sleepAction = 1;
constexpr std::uint64_t hibernateAction = 2;
constexpr std::uint64_t hybridAction = 4;
constexpr std::uint64_t shutdownAction = 8;
constexpr std::uint64_t lockAction = 32;

// Shutdown counts too, because the machine is out of reach either way; locking does not.
bool sleeps(std::uint64_t action) {
    return action == sleepAction || action == hibernateAction || action == hybridAction ||
           action == shutdownAction;
}

std::string lidWord(std::uint64_t action) {
    switch (action) {
    case sleepAction:
        return "suspend";
    case hibernateAction:
        return "hibernate";
    case hybridAction:
        return "hybrid-sleep";
    case shutdownAction:
        return "poweroff";
    case lockAction:
        return "lock";
    default:
        return "ignore"; // nothing, the logout dialog, the screen off
    }
}

// Whole minutes, rounded up so that a few seconds never read as "never".
int minutesOf(double seconds) {
    // Written as a negated comparison so that NaN also lands here, not only zero and negatives.
    if (!(seconds > 0)) {
        return 0;
    }
    // 61 seconds give 2 minutes. The cap comes before the cast, since converting a double beyond
    // int's range is undefined.
    return static_cast<int>(std::min(std::ceil(seconds / 60.0), 1e9));
}

std::optional<std::uint64_t> numberAt(const std::vector<IniParser::Entry>& entries,
                                      std::string_view section, std::string_view key) {
    const auto* value = IniParser::lastValue(entries, section, key);
    return value != nullptr ? wholeNumber(*value) : std::nullopt;
}

} // namespace

Profile plasma6(std::string_view powerdevilrc) {
    const auto entries = IniParser::read(powerdevilrc);
    // A nested group [AC][SuspendAndShutdown] arrives as one section name with only the outer
    // brackets gone.
    constexpr std::string_view group = "AC][SuspendAndShutdown";
    Profile profile;
    const auto action = numberAt(entries, group, "AutoSuspendAction");
    const auto seconds = numberAt(entries, group, "AutoSuspendIdleTimeoutSec");
    profile.sleepIsDefault = !action;
    // A missing action counts as sleep, so empty text yields 900 / 60 = 15 minutes. An explicit
    // action that does not sleep leaves 0.
    if (sleeps(action.value_or(sleepAction))) {
        profile.sleepMinutes =
            minutesOf(static_cast<double>(seconds.value_or(plasma6DefaultSleepSeconds)));
    }
    profile.lidAction = lidWord(numberAt(entries, group, "LidAction").value_or(sleepAction));
    return profile;
}

std::optional<Profile> plasma5(std::string_view profilesrc) {
    const auto entries = IniParser::read(profilesrc);
    bool hasProfile = false;
    bool hasSuspend = false;
    for (const auto& entry : entries) {
        hasProfile = hasProfile || entry.section == "AC" || entry.section.starts_with("AC][");
        hasSuspend = hasSuspend || entry.section == "AC][SuspendSession";
    }
    if (!hasProfile) {
        return std::nullopt;
    }
    Profile profile;
    if (hasSuspend) {
        const auto type = numberAt(entries, "AC][SuspendSession", "suspendType");
        const auto milliseconds = numberAt(entries, "AC][SuspendSession", "idleTime");
        // Both keys are needed; with either one absent the result stays 0, meaning no automatic
        // sleep.
        if (type && milliseconds && sleeps(*type)) {
            profile.sleepMinutes = minutesOf(static_cast<double>(*milliseconds) / 1000.0);
        }
    }
    if (const auto lid = numberAt(entries, "AC][HandleButtonEvents", "lidAction")) {
        profile.lidAction = lidWord(*lid);
    }
    return profile;
}

} // namespace quellin::KdePowerParser
