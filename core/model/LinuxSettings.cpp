/*
 * Looks up settings panels in one constant table, in both directions: from a program and panel to
 * an address, and from an address back to the program to start. The way back rebuilds each row's
 * address and compares the whole text, so nothing is parsed out of the input.
 */
#include "core/model/LinuxSettings.h"

#include <array>

namespace quellin::LinuxSettings {

namespace {

struct Row {
    std::string_view program;
    Panel panel;
    std::string_view argument;
};

// GNOME Settings names its panels; KDE's System Settings its modules. KDE has no panel for
// sharing the screen or logging in remotely.
constexpr std::array<Row, 5> panels{{
    {"gnome-control-center", Panel::power, "power"},
    {"gnome-control-center", Panel::network, "network"},
    {"gnome-control-center", Panel::sharing, "sharing"},
    {"systemsettings", Panel::power, "kcm_powerdevilprofilesconfig"},
    {"systemsettings", Panel::network, "kcm_networkmanagement"},
}};

} // namespace

std::optional<std::string> url(std::string_view program, Panel panel) {
    for (const auto& row : panels) {
        if (row.program == program && row.panel == panel) {
            return std::string(scheme) + std::string(row.program) + "/" + std::string(row.argument);
        }
    }
    return std::nullopt;
}

std::optional<std::vector<std::string>> command(std::string_view url) {
    for (const auto& row : panels) {
        if (url ==
            std::string(scheme) + std::string(row.program) + "/" + std::string(row.argument)) {
            // Path and argument come from the matched row, never from the incoming text, so a row
            // is the only way to add a startable program.
            return std::vector<std::string>{"/usr/bin/" + std::string(row.program),
                                            std::string(row.argument)};
        }
    }
    return std::nullopt;
}

} // namespace quellin::LinuxSettings
