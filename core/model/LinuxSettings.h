#pragma once

// The settings panels a Linux desktop can open from a check: GNOME Settings through
// gnome-control-center, KDE's System Settings through systemsettings. A result carries one as
// its settings address ("linux-settings:gnome-control-center/power"); the application turns
// the address back into the program to start, and only these programs and panels can be
// named.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quellin::LinuxSettings {

/// What a check may ask to open.
enum class Panel { power, network, sharing };

/// The scheme of the settings addresses.
inline constexpr std::string_view scheme = "linux-settings:";

/// The address that opens `panel` with `program` (as `LinuxFacts::settingsProgram` names
/// it); nothing when that program has no such panel or is not one of the two.
std::optional<std::string> url(std::string_view program, Panel panel);

/// The program (its path) and arguments that open `url`; nothing for any text `url` did not
/// make.
std::optional<std::vector<std::string>> command(std::string_view url);

} // namespace quellin::LinuxSettings
