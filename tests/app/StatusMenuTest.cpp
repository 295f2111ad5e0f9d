// The status menu shown from the logic's items: a new list changes only the actions whose
// items changed, the result reads the same as a menu built afresh, a pick reports the item
// shown now, and the pictures are shared rather than drawn anew for every menu.

#include "app/tray/StatusMenu.h"

#include "app/shell/MenuBuilder.h"
#include "core/entry/Samples.h"

#include <QActionEvent>
#include <QPointer>
#include <QtTest>

using namespace quellin;

namespace {

Time fixedNow() {
    return timeFromUnixSeconds(1'800'000'000);
}

// The menu the application shows for a sample Mac ("" for none: still checking).
std::vector<MenuItem> menuOf(const std::string& sample, const std::string& lastChecked = "09:41") {
    MenuInputs inputs;
    if (!sample.empty()) {
        inputs.report = Samples::snapshot(sample, Lang::en, fixedNow())->report;
        inputs.lastCheckedTime = lastChecked;
    }
    inputs.notifyProblems = true;
    inputs.os = {26, 2, std::nullopt};
    return MenuBuilder::build(inputs).items;
}

// Everything an action shows, in one line.
QString described(const QAction* action) {
    if (action->isSeparator()) {
        return QStringLiteral("----");
    }
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
        .arg(action->text())
        .arg(action->isEnabled())
        .arg(action->isCheckable())
        .arg(action->isChecked())
        .arg(action->shortcut().toString())
        .arg(action->isIconVisibleInMenu())
        .arg(action->font().weight())
        .arg(action->icon().isNull());
}

QStringList described(const QMenu& menu) {
    QStringList lines;
    for (const QAction* action : menu.actions()) {
        lines << described(action);
    }
    return lines;
}

// The menu's actions, watched: a deleted one reads as null.
QList<QPointer<QAction>> watched(const QMenu& menu) {
    QList<QPointer<QAction>> actions;
    for (QAction* action : menu.actions()) {
        actions << action;
    }
    return actions;
}

// Whether the menu still holds exactly these actions, none replaced.
bool sameActions(const QMenu& menu, const QList<QPointer<QAction>>& before) {
    const auto now = menu.actions();
    if (now.size() != before.size()) {
        return false;
    }
    for (qsizetype index = 0; index < now.size(); ++index) {
        if (before[index].isNull() || before[index].data() != now[index]) {
            return false;
        }
    }
    return true;
}

// Counts what the menu is told about its actions.
struct ActionEvents : QObject {
    int added = 0;
    int removed = 0;
    QList<QAction*> changed;
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::ActionAdded:
            ++added;
            break;
        case QEvent::ActionRemoved:
            ++removed;
            break;
        case QEvent::ActionChanged:
            changed << static_cast<QActionEvent*>(event)->action();
            break;
        default:
            break;
        }
        return false;
    }
};

} // namespace

class StatusMenuTest : public QObject {
    Q_OBJECT

  private slots:
    void readsAsAMenuBuiltAfresh_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("then");
        QTest::newRow("checking, then a report") << ""
                                                 << "partway";
        QTest::newRow("a report, then checking") << "partway"
                                                 << "";
        QTest::newRow("more to do, then less") << "start"
                                               << "confirmed";
        QTest::newRow("less to do, then more") << "confirmed"
                                               << "start";
        QTest::newRow("a neighbouring stage") << "ready"
                                              << "partway";
    }
    void readsAsAMenuBuiltAfresh() {
        QFETCH(QString, first);
        QFETCH(QString, then);
        StatusMenu updated;
        updated.show(menuOf(first.toStdString()), {});
        updated.show(menuOf(then.toStdString()), {});
        StatusMenu fresh;
        fresh.show(menuOf(then.toStdString()), {});
        QCOMPARE(described(updated), described(fresh));
    }

    void theSameItemsAgainChangeNothing() {
        StatusMenu menu;
        menu.show(menuOf("partway"), {});
        const auto actions = watched(menu);
        ActionEvents events;
        menu.installEventFilter(&events);
        menu.show(menuOf("partway"), {});
        QVERIFY(sameActions(menu, actions));
        QCOMPARE(events.added, 0);
        QCOMPARE(events.removed, 0);
        QCOMPARE(events.changed.size(), 0);
    }

    void aNewTimeChangesItsLineAlone() {
        StatusMenu menu;
        menu.show(menuOf("partway", "09:41"), {});
        const auto actions = watched(menu);
        ActionEvents events;
        menu.installEventFilter(&events);
        menu.show(menuOf("partway", "09:42"), {});
        QVERIFY(sameActions(menu, actions));
        QCOMPARE(events.added + events.removed, 0);
        QVERIFY(!events.changed.isEmpty());
        for (QAction* action : events.changed) {
            QCOMPARE(action->text(), QStringLiteral("Last checked 09:42"));
        }
    }

    void aPickReportsTheItemShownNow() {
        StatusMenu menu;
        std::vector<MenuItem> picked;
        const auto record = [&](const MenuItem& item) { picked.push_back(item); };
        auto items = menuOf("partway");
        const auto copy = std::find_if(items.begin(), items.end(), [](const MenuItem& item) {
            return item.action == MenuItem::Action::copyResults;
        });
        QVERIFY(copy != items.end());
        const auto index = copy - items.begin();
        menu.show(items, record);
        copy->title = "Copy Everything";
        menu.show(items, record);
        menu.actions()[index]->trigger();
        QCOMPARE(picked.size(), std::size_t(1));
        QCOMPARE(picked.front(), items[static_cast<std::size_t>(index)]);
    }

    // A panel may show the menu from before a change (the exported menu's layout is read
    // anew only when it is told), and a pick there names an id. An item that can be picked
    // and changed is therefore a new action with a new id: the old one is gone, so a pick of
    // it lands nowhere rather than on another item's action.
    void aChangedItemThatCanBePickedIsANewOne_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("the first check's place taken by the second check") << "shifted";
        QTest::newRow("a check's title") << "title";
        QTest::newRow("a switch turned on") << "switch";
        QTest::newRow("the item's action") << "action";
        QTest::newRow("checking, then a report in its place") << "report";
    }
    void aChangedItemThatCanBePickedIsANewOne() {
        QFETCH(QString, change);
        StatusMenu menu;
        std::vector<MenuItem> picked;
        const auto record = [&](const MenuItem& item) { picked.push_back(item); };
        auto before = menuOf(change == "report" ? "" : "partway");
        const auto pickable = [](const MenuItem& item) {
            return item.action != MenuItem::Action::none;
        };
        std::size_t index = static_cast<std::size_t>(
            std::find_if(before.begin(), before.end(), pickable) - before.begin());
        auto after = before;
        if (change == "shifted") {
            // The first check gone: the next one moves up into its place.
            after.erase(after.begin() + static_cast<std::ptrdiff_t>(index));
        } else if (change == "title") {
            after[index].title += " (changed)";
        } else if (change == "switch") {
            index = static_cast<std::size_t>(
                std::find_if(before.begin(), before.end(),
                             [](const MenuItem& item) { return item.checked.has_value(); }) -
                before.begin());
            after[index].checked = !*before[index].checked;
        } else if (change == "action") {
            after[index].action = MenuItem::Action::copyResults;
        } else {
            after = menuOf("partway");
        }
        QVERIFY(index < before.size() && index < after.size());
        QVERIFY(before[index] != after[index]);

        menu.show(before, record);
        const QPointer<QAction> shownBefore = menu.actions()[static_cast<qsizetype>(index)];
        menu.show(after, record);
        QVERIFY2(shownBefore.isNull(), "the old action, and its id, live on");
        QVERIFY(!menu.actions().contains(shownBefore.data()));
        menu.actions()[static_cast<qsizetype>(index)]->trigger();
        QCOMPARE(picked, pickable(after[index]) ? std::vector<MenuItem>{after[index]}
                                                : std::vector<MenuItem>{});
    }

    void aSwitchShowsWhatIsStoredNotTheClick() {
        StatusMenu menu;
        menu.show(menuOf("partway"), [](const MenuItem&) {});
        for (qsizetype index = 0; index < menu.actions().size(); ++index) {
            QAction* action = menu.actions()[index];
            if (action->isCheckable()) {
                const bool stored = action->isChecked();
                action->trigger();
                QCOMPARE(action->isChecked(), stored);
            }
        }
    }

    void picturesAreSharedAndKept() {
        StatusMenu menu;
        menu.show(menuOf("start"), {});
        std::map<qint64, int> uses;
        for (const QAction* action : menu.actions()) {
            if (!action->icon().isNull()) {
                ++uses[action->icon().cacheKey()];
            }
        }
        QVERIFY(!uses.empty());
        // Lines with the same picture share one icon.
        int lines = 0;
        for (const auto& [key, count] : uses) {
            lines += count;
        }
        QVERIFY(static_cast<int>(uses.size()) < lines);
        // A later menu with other results draws nothing new for pictures it had.
        menu.show(menuOf("confirmed"), {});
        menu.show(menuOf("start", "10:00"), {});
        for (const QAction* action : menu.actions()) {
            if (!action->icon().isNull()) {
                QVERIFY2(uses.count(action->icon().cacheKey()) == 1, qPrintable(action->text()));
            }
        }
    }
};

QTEST_MAIN(StatusMenuTest)
#include "StatusMenuTest.moc"
