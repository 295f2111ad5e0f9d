/*
 * Looks for an installed settings program that can open a notifications page. A fixed table pairs
 * desktops with programs and arguments; the search walks it twice, first for the entries of the
 * current desktop and then for the others, and stops at the first program found.
 */
#include "app/platform/NotificationSettings.h"

#include "core/base/TextLines.h"

#include <QStandardPaths>
#include <QString>
#include <array>
#include <cstdlib>
#include <string_view>

namespace quellin::NotificationSettings {

namespace {

struct Known {
    std::string_view desktop; ///< as XDG_CURRENT_DESKTOP names it
    std::string_view program;
    std::string_view argument; ///< empty: the program opens the page by itself
};

// Order decides between entries of one desktop: for KDE, systemsettings5 is looked for only when
// systemsettings is not found.
constexpr std::array<Known, 7> known{{
    {"GNOME", "gnome-control-center", "notifications"},
    {"KDE", "systemsettings", "kcm_notifications"},
    {"KDE", "systemsettings5", "kcm_notifications"},
    {"XFCE", "xfce4-notifyd-config", ""},
    {"LXQt", "lxqt-config-notificationd", ""},
    {"X-Cinnamon", "cinnamon-settings", "notifications"},
    {"MATE", "mate-notification-properties", ""},
}};

std::optional<Page> pageOf(const Known& entry) {
    const auto path = QStandardPaths::findExecutable(
        QString::fromUtf8(entry.program.data(), static_cast<qsizetype>(entry.program.size())));
    if (path.isEmpty()) {
        return std::nullopt;
    }
    Page page{path.toStdString(), {}};
    if (!entry.argument.empty()) {
        page.arguments.emplace_back(entry.argument);
    }
    return page;
}

} // namespace

std::optional<Page> find() {
    const char* current = std::getenv("XDG_CURRENT_DESKTOP");
    // The variable may name several desktops: "ubuntu:GNOME" gives "ubuntu" and "GNOME", and the
    // second matches a table entry. When it is unset nothing matches, so the second pass tries the
    // whole table in order.
    const auto desktops = split(current != nullptr ? current : "", ':');
    const auto ofThisDesktop = [&](const Known& entry) {
        for (const auto desktop : desktops) {
            if (desktop == entry.desktop) {
                return true;
            }
        }
        return false;
    };
    // A desktop's own page first: another desktop's settings program may be installed too,
    // but it would not change what this desktop does.
    for (const bool preferred : {true, false}) {
        for (const auto& entry : known) {
            if (ofThisDesktop(entry) == preferred) {
                if (auto page = pageOf(entry)) {
                    return page;
                }
            }
        }
    }
    return std::nullopt;
}

} // namespace quellin::NotificationSettings
