#pragma once

// The panes of System Settings that results and guide steps open, each written once.

namespace quellin::SystemSettings {

inline constexpr const char* energy =
    "x-apple.systempreferences:com.apple.Battery-Settings.extension";
inline constexpr const char* network =
    "x-apple.systempreferences:com.apple.Network-Settings.extension";
inline constexpr const char* sharing =
    "x-apple.systempreferences:com.apple.Sharing-Settings.extension";
inline constexpr const char* softwareUpdate =
    "x-apple.systempreferences:com.apple.Software-Update-Settings.extension";
inline constexpr const char* storage = "x-apple.systempreferences:com.apple.settings.Storage";
inline constexpr const char* usersAndGroups =
    "x-apple.systempreferences:com.apple.Users-Groups-Settings.extension";

} // namespace quellin::SystemSettings
