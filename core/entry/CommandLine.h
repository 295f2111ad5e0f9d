#pragma once

#include "core/base/Lang.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace quellin::CommandLine {

struct PrintMenu {
    bool operator==(const PrintMenu&) const = default;
};
struct PrintSafeRestart {
    bool operator==(const PrintSafeRestart&) const = default;
};
struct PrintKeyDeposit {
    bool operator==(const PrintKeyDeposit&) const = default;
};
struct PrintUpdates {
    bool operator==(const PrintUpdates&) const = default;
};
/// Print the report of one check as JSON, for scripts and monitoring.
struct PrintJson {
    bool operator==(const PrintJson&) const = default;
};
/// Draw the status icon's pulse image to `file` as PNG.
struct SnapshotPulse {
    std::string file;
    bool dark = false;
    bool operator==(const SnapshotPulse&) const = default;
};
/// Show the status icon pulsing for `seconds` (1 to 600).
struct ShowPulse {
    double seconds = 20;
    bool onlyInUse = false;
    bool operator==(const ShowPulse&) const = default;
};
struct PrintPlace {
    bool operator==(const PrintPlace&) const = default;
};
/// Show the move guidance; `elsewhere` picks the variant for an app outside Applications.
struct ShowMoveGuidance {
    bool elsewhere = false;
    bool operator==(const ShowMoveGuidance&) const = default;
};
/// Switch launch at login on or off, or only report it.
struct LoginItem {
    enum class Action { on, off, status };
    Action action = Action::status;
    bool operator==(const LoginItem&) const = default;
};
/// Render the guide window to `file`; `lang` is set only when given as exactly ja or en.
struct SnapshotGuide {
    std::string file;
    std::optional<Lang> lang;
    std::optional<std::string> sample;
    bool dark = false;
    bool operator==(const SnapshotGuide&) const = default;
};
struct Help {
    bool operator==(const Help&) const = default;
};
struct Version {
    bool operator==(const Version&) const = default;
};
/// The arguments cannot be used: write `message` to standard error and exit.
struct UsageError {
    std::string message;
    int exitStatus = 64;
    bool operator==(const UsageError&) const = default;
};
/// Print the unlock guide of one check as text, as the guide window shows it.
struct PrintGuide {
    bool operator==(const PrintGuide&) const = default;
};
/// No job flag: run the menu-bar application.
struct RunApplication {
    bool operator==(const RunApplication&) const = default;
};

using Job = std::variant<PrintMenu, PrintSafeRestart, PrintKeyDeposit, PrintUpdates, PrintJson,
                         SnapshotPulse, ShowPulse, PrintPlace, ShowMoveGuidance, LoginItem,
                         SnapshotGuide, Help, Version, UsageError, PrintGuide, RunApplication>;

/// The one job the arguments (program path first) ask for. Flags are compared whole and
/// case-sensitively and tried in a fixed order; the first present decides.
Job parse(const std::vector<std::string>& arguments);

/// The text `--help` prints.
std::string usage();

} // namespace quellin::CommandLine
