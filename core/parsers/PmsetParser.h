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

/// True exactly when `pmset -g custom` lists a "Battery Power" section.
bool hasBattery(std::string_view customOutput);

/// True exactly when some section sets "SleepDisabled" to "1".
bool sleepDisabled(std::string_view output);

} // namespace quellin::PmsetParser
