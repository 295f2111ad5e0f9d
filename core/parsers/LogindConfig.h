#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// systemd-logind's configuration: which of its files apply in which order, and the settings
/// that decide idle sleep and the lid.
namespace quellin::LogindConfig {

/// logind's defaults for what it does when the system is idle and after how long.
inline constexpr std::string_view defaultIdleAction = "ignore";
inline constexpr double defaultIdleActionSeconds = 30 * 60;
/// What closing the lid does when nothing sets it.
inline constexpr std::string_view defaultLidAction = "suspend";

/// The settings that matter here; each absent until a file sets it to a valid value.
struct Settings {
    std::optional<std::string> idleAction;
    std::optional<double> idleActionSeconds; ///< may be infinite ("infinity")
    std::optional<std::string> handleLidSwitch;
    std::optional<std::string> handleLidSwitchExternalPower;
    bool operator==(const Settings&) const = default;
};

/// Lays the [Login] assignments of one file's text over `settings`, in order: a valid value
/// replaces the one before; a value logind would refuse is passed over, as logind passes it
/// over with a warning.
void apply(Settings& settings, std::string_view text);

/// One drop-in folder and the names of the files in it.
using Folder = std::pair<std::string, std::vector<std::string>>;

/// The drop-in files logind reads, as paths, in the order their settings apply: the
/// "*.conf" names of all `folders` (given from the highest priority down: /etc, /run,
/// /usr/local/lib, /usr/lib) sorted by name, each name taken from the highest folder that
/// has it.
std::vector<std::string> dropInOrder(const std::vector<Folder>& folders);

/// One of logind's action words (ignore, poweroff, suspend, lock …).
bool isAction(std::string_view word);

/// Whether `action` leaves the computer unreachable: suspend, hibernate, hybrid-sleep,
/// suspend-then-hibernate, poweroff, halt.
bool actionSleeps(std::string_view action);

/// A systemd time span ("30min", "1h 30min", "90", "2.5h", "infinity") in seconds; nothing
/// for text systemd would refuse.
std::optional<double> timeSpanSeconds(std::string_view text);

} // namespace quellin::LogindConfig
