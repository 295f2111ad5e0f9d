#pragma once

#include "tests/support/desktop/ExportedMenu.h"
#include "tests/support/desktop/MacDesktop.h"
#include "tests/support/desktop/StatusNotifierHost.h"

#include <QProcess>
#include <QString>
#include <memory>
#include <optional>
#include <variant>

namespace quellin::testing {

/// The application running on a desktop whose panel takes status items over D-Bus (a
/// status-item watcher of the test's own), its registered item and the menu it exports.
struct Panel {
    QProcess* application = nullptr;
    ShownStatusItem item;
    std::unique_ptr<ExportedMenu> menu;

    /// Starts the watcher and the application (`program`); the panel once the item is
    /// registered, or the reason why there is none.
    static std::variant<Panel, QString> start(MacDesktop& desktop,
                                              const QString& program = DORAVIK_CHECK_PROGRAM);
};

/// The item labelled `label`, as last read; nothing when the menu has none.
std::optional<ExportedMenu::Item> itemLabelled(const ExportedMenu& menu, const QString& label);

/// Picks the item labelled `label` as a panel does: the menu opens (the program then holds
/// back rebuilding it), the item is looked up and clicked, the menu closes.
bool pick(ExportedMenu& menu, const QString& label);

} // namespace quellin::testing
