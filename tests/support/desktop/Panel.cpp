/*
 * Brings up a panel's view of a running program and works its menu as a user would. The start goes
 * from watcher to program to registered item to exported menu, and any stage that fails ends it
 * with a sentence for the test to show. Picking an entry afterwards needs only the menu.
 */
#include "tests/support/desktop/Panel.h"

#include <QTest>

namespace quellin::testing {

std::variant<Panel, QString> Panel::start(MacDesktop& desktop, const QString& program) {
    auto& session = desktop.session();
    // The watcher must report itself ready before the program starts, so that the item finds
    // something to register with.
    if (DesktopSession::firstLine(session.start(QStringLiteral(STATUS_NOTIFIER_WATCHER_PROGRAM),
                                                {})) != QStringLiteral("ready")) {
        return QStringLiteral("the watcher did not start");
    }
    Panel panel;
    panel.application = session.start(program, {});
    if (panel.application == nullptr) {
        return QStringLiteral("the program did not start");
    }
    auto bus = session.bus();
    QStringList items;
    // The outcome of the wait can be ignored, as the item count below covers it: a timeout or an
    // early exit leaves none. More than one item is refused too.
    static_cast<void>(QTest::qWaitFor(
        [&] {
            items = StatusNotifierHost::registeredItems(bus).value_or(QStringList());
            return !items.isEmpty() || panel.application->state() == QProcess::NotRunning;
        },
        DesktopSession::patienceMs));
    if (items.size() != 1) {
        return QStringLiteral("registered items: ") + items.join(QStringLiteral(", ")) +
               QStringLiteral("; the program said: ") +
               QString::fromUtf8(panel.application->readAllStandardError());
    }
    const auto item = StatusNotifierHost::read(bus, items.first());
    if (!item) {
        return QStringLiteral("the item did not answer");
    }
    panel.item = *item;
    panel.menu = std::make_unique<ExportedMenu>(bus, item->service, item->menuPath);
    return panel;
}

std::optional<ExportedMenu::Item> itemLabelled(const ExportedMenu& menu, const QString& label) {
    for (const auto& item : menu.items().value_or(QList<ExportedMenu::Item>())) {
        if (item.label == label) {
            return item;
        }
    }
    return std::nullopt;
}

bool pick(ExportedMenu& menu, const QString& label) {
    if (!menu.open()) {
        return false;
    }
    const auto item = itemLabelled(menu, label);
    // A missing label gives false without a click, and the menu is still closed on the next line.
    const bool clicked = item && menu.click(item->id);
    return menu.close() && clicked;
}

} // namespace quellin::testing
