#pragma once

// Power-management settings as pmset prints them with -g (live) or -g custom (per source).

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace quellin::PmsetParser {

/// Setting name (inner spaces kept, e.g. "Sleep On Power Button") → its value.
using Settings = std::map<std::string, std::string, std::less<>>;
/// Section heading without its colon ("AC Power", "Currently in use" …) → its settings.
using Sections = std::map<std::string, Settings, std::less<>>;

/// The headed sections of `pmset -g` or `pmset -g custom` output. Text from the first "("
/// of a line on is dropped; lines before the first heading and one-word lines are ignored;
/// a repeated heading adds to the section already read. Unreadable text gives no sections.
Sections sections(std::string_view output);

/// The settings on mains power: the "AC Power" section, else "Currently in use"; nothing
/// when the output has neither.
std::optional<Settings> acSettings(std::string_view customOutput);

/// What the settings on mains power say, as the checks read them.
struct MainsPower {
    /// "sleep" as a signed whole number of minutes (0 = never) whose size fits an int;
    /// absent when missing or not such a number.
    std::optional<int> sleepMinutes;
    std::optional<bool> autoRestart;       ///< "autorestart" is "1"; absent when missing
    std::optional<bool> startsWhenPowered; ///< "autorestartatconnect" is "1"; absent when missing

    bool operator==(const MainsPower&) const = default;
};

/// `acSettings` read as `MainsPower`; nothing when there are no such settings or none at all.
std::optional<MainsPower> mainsPower(std::string_view customOutput);

/// True exactly when `pmset -g custom` lists a "Battery Power" section.
bool hasBattery(std::string_view customOutput);

/// True exactly when some section sets "SleepDisabled" to "1".
bool sleepDisabled(std::string_view output);

} // namespace quellin::PmsetParser
