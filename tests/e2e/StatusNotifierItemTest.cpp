// The application on a desktop whose panel takes status items over D-Bus (KDE Plasma,
// GNOME with the AppIndicator extension, XFCE, LXQt): a watcher of our own owns
// org.kde.StatusNotifierWatcher on a private bus, and the test reads the item and its menu
// and picks items the way such a panel does.

#include "core/alerts/ProblemAlert.h"
#include "tests/support/FileContents.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/desktop/ExportedMenu.h"
#include "tests/support/desktop/MacDesktop.h"
#include "tests/support/desktop/Panel.h"
#include "tests/support/desktop/PrintedMenu.h"
#include "tests/support/desktop/StatusNotifierHost.h"

#include <QTest>
#include <filesystem>
#include <memory>
#include <variant>

using namespace quellin::testing;
namespace fs = std::filesystem;

namespace {

const QString productName = QStringLiteral("Doravik Check");

// The exported menu's rows, waited for until they begin with `expected` (the report's part,
// which reads "Checking…" until the first check is done); the rows as last read.
QStringList rowsOnceShowing(const ExportedMenu& menu, const QStringList& expected) {
    QStringList rows;
    static_cast<void>(QTest::qWaitFor(
        [&] {
            rows = ExportedMenu::rows(menu.items().value_or(QList<ExportedMenu::Item>()));
            return rows.mid(0, expected.size()) == expected;
        },
        DesktopSession::patienceMs));
    return rows;
}

// Whether the switch labelled `label` shows its mark; nothing when there is no such switch.
std::optional<bool> switchState(const ExportedMenu& menu, const QString& label) {
    const auto item = itemLabelled(menu, label);
    return item ? item->toggled : std::nullopt;
}

// Waits until the switch labelled `label` shows `on`.
bool waitForSwitch(const ExportedMenu& menu, const QString& label, bool on) {
    return QTest::qWaitFor([&] { return switchState(menu, label) == std::optional(on); },
                           DesktopSession::patienceMs);
}

// The lines that do not start with three spaces: no detail, fix or step.
QStringList unindented(const QStringList& lines) {
    QStringList kept;
    for (const auto& line : lines) {
        if (!line.startsWith(QStringLiteral("   "))) {
            kept << line;
        }
    }
    return kept;
}

bool isSubsequence(const QStringList& part, const QStringList& whole) {
    qsizetype at = 0;
    for (const auto& line : whole) {
        if (at < part.size() && line == part[at]) {
            ++at;
        }
    }
    return at == part.size();
}

} // namespace

class StatusNotifierItemTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        if (const auto absent = DesktopSession::missing(
                {"dbus-daemon", "Xvfb", "dunst", "dunstctl", "xclip", "xdotool", "import"});
            !absent.isEmpty()) {
            QSKIP(qPrintable("not installed (scripts/setup installs them): " + absent));
        }
    }

    void theItemShowsTheCheckAndCopiesTheReport() {
        MacDesktop desktop(QStringLiteral("macbook-wifi-26-2"), QStringLiteral("en_US.UTF-8"));
        QVERIFY2(desktop.problem().isEmpty(), qPrintable(desktop.problem()));
        auto started = Panel::start(desktop);
        const auto* why = std::get_if<QString>(&started);
        QVERIFY2(why == nullptr, qPrintable(why ? *why : QString()));
        auto& panel = std::get<Panel>(started);
        QCOMPARE(panel.item.title, productName);
        QVERIFY(!panel.item.menuPath.isEmpty());

        // The same Mac through the command line.
        const auto printed = desktop.printedMenu();
        const auto expected = PrintedMenu::menuRows(printed);
        QVERIFY2(expected.size() > 10, qPrintable(printed.join(u'\n')));
        const auto rows = rowsOnceShowing(*panel.menu, expected);
        QCOMPARE(rows.mid(0, expected.size()), expected);

        // Then the fixed items; the time of the check is the owner's short time.
        auto fixed = rows.mid(expected.size());
        QCOMPARE(fixed.size(), qsizetype{13});
        QVERIFY2(fixed[6].startsWith(QStringLiteral("Last checked ")), qPrintable(fixed[6]));
        fixed[6] = QStringLiteral("Last checked");
        QCOMPARE(fixed,
                 QStringList({QString(), "Getting Back In After a Restart…", "Safe Restart…",
                              "Leave the Key for the Next Restart…", "Check Now", "Copy Results",
                              "Last checked", PrintedMenu::verifiedOn(printed), QString(),
                              "Notify Me When It Gets Worse", "Restart Tailscale When It Stops",
                              "Launch at Login", "Quit Doravik Check"}));
        const auto items = panel.menu->items().value();
        QVERIFY2(!items[0].enabled, "the verdict is not an item to pick");
        QVERIFY2(!items[2].enabled, "nor is a heading");
        QVERIFY2(items[3].enabled, "a check opens its detail");
        for (const auto& label : {"Notify Me When It Gets Worse", "Restart Tailscale When It Stops",
                                  "Launch at Login"}) {
            QCOMPARE(switchState(*panel.menu, label), std::optional(false));
        }

        // The tooltip says the verdict.
        const auto item =
            StatusNotifierHost::read(desktop.session().bus(), panel.item.service + panel.item.path);
        QVERIFY(item.has_value());
        QCOMPARE(item->toolTip, productName + QStringLiteral(": ") + expected.first());

        // Copy Results puts the whole report on the clipboard: the menu's lines, each
        // problem's detail and fix indented beneath it.
        QVERIFY(!desktop.session().clipboard().has_value());
        QVERIFY(pick(*panel.menu, QStringLiteral("Copy Results")));
        std::optional<QString> copied;
        QVERIFY(QTest::qWaitFor(
            [&] {
                copied = desktop.session().clipboard();
                return copied.has_value();
            },
            DesktopSession::patienceMs));
        const auto lines = copied->split(u'\n');
        const auto report = PrintedMenu::reportLines(printed);
        QCOMPARE(unindented(lines), unindented(report));
        QVERIFY2(isSubsequence(report, lines), qPrintable(*copied));
        QVERIFY2(lines.contains(QStringLiteral("   What to do: Turn on Screen Sharing in System "
                                               "Settings > General > Sharing.")),
                 qPrintable(*copied));
        QVERIFY2(!copied->endsWith(u'\n'), "no line break after the last line");

        // A second start hands over to the first, which opens the guide; one item remains.
        QVERIFY(desktop.runProgram({}).has_value());
        QStringList guide;
        QVERIFY(QTest::qWaitFor(
            [&] {
                guide = desktop.session().windows(
                    {"--onlyvisible", "--name", "^Getting Back In After a Restart$"});
                return !guide.isEmpty();
            },
            DesktopSession::patienceMs));
        QCOMPARE(desktop.session()
                     .run(QStringLiteral("xdotool"), {QStringLiteral("getwindowpid"), guide[0]})
                     .value_or("")
                     .trimmed()
                     .toLongLong(),
                 panel.application->processId());
        QCOMPARE(StatusNotifierHost::registeredItems(desktop.session().bus()),
                 std::optional(QStringList{panel.item.service + panel.item.path}));

        // A left click on the icon in such a panel activates the item: the same menu opens
        // on the display, where the pointer is.
        QVERIFY(desktop.session().run(
            QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QStringLiteral("900"), QStringLiteral("20")}));
        QVERIFY(StatusNotifierHost::activate(desktop.session().bus(), panel.item, 900, 20));
        QString popup;
        QVERIFY(QTest::qWaitFor(
            [&] {
                for (const auto& window : desktop.session().windows(
                         {"--onlyvisible", "--classname", "^doravik-check$"})) {
                    if (window != guide[0]) {
                        popup = window;
                    }
                }
                return !popup.isEmpty();
            },
            DesktopSession::patienceMs));
        QVERIFY(desktop.session().waitUntilDrawn(popup));
        const auto picture = desktop.session().screenshot(QStringLiteral("status-item-activated"));
        QVERIFY(!picture.isEmpty());
        qInfo("screenshot: %s", qPrintable(picture));
        QCOMPARE(panel.application->state(), QProcess::Running);
    }

    void switchingNotificationsOnIsConfirmedByTheDesktop() {
        // A Mac with a problem already there, which switching on must not announce.
        MacDesktop desktop(QStringLiteral("tailscale-stopped"), QStringLiteral("en_US.UTF-8"));
        QVERIFY2(desktop.problem().isEmpty(), qPrintable(desktop.problem()));
        QVERIFY(desktop.session().startNotificationServer());
        auto started = Panel::start(desktop);
        const auto* why = std::get_if<QString>(&started);
        QVERIFY2(why == nullptr, qPrintable(why ? *why : QString()));
        auto& menu = *std::get<Panel>(started).menu;
        const auto expected = PrintedMenu::menuRows(desktop.printedMenu());
        QVERIFY(expected.contains(QStringLiteral("Tailscale is disconnected")));
        QCOMPARE(rowsOnceShowing(menu, expected).mid(0, expected.size()), expected);

        const auto notify = QStringLiteral("Notify Me When It Gets Worse");
        QVERIFY(pick(menu, notify));
        QVERIFY(waitForSwitch(menu, notify, true));
        QVERIFY(QTest::qWaitFor(
            [&] {
                return desktop.session()
                           .run(QStringLiteral("dunstctl"),
                                {QStringLiteral("count"), QStringLiteral("displayed")})
                           .value_or("")
                           .trimmed()
                           .toInt() > 0;
            },
            DesktopSession::patienceMs));
        QVERIFY(desktop.session().waitUntilDrawn(QStringLiteral("root"))); // only dunst draws
        const auto picture = desktop.session().screenshot(QStringLiteral("notifications-on"));
        QVERIFY(!picture.isEmpty());
        qInfo("screenshot: %s", qPrintable(picture));

        // A notification enters the history once it is closed.
        QList<QJsonObject> shown;
        QVERIFY(QTest::qWaitFor(
            [&] {
                desktop.session().run(QStringLiteral("dunstctl"), {QStringLiteral("close-all")});
                shown = desktop.session().notificationHistory();
                return !shown.isEmpty();
            },
            DesktopSession::patienceMs));
        QCOMPARE(shown.size(), qsizetype{1});
        QCOMPARE(shown[0].value(QStringLiteral("summary")).toString(),
                 QStringLiteral("Notifications are on"));
        QCOMPARE(
            shown[0].value(QStringLiteral("body")).toString(),
            QString::fromStdString(quellin::ProblemAlert::confirmationBody(quellin::Lang::en)));
        QCOMPARE(shown[0].value(QStringLiteral("appname")).toString(), productName);

        // Switching off rebuilds the menu from within the click.
        QVERIFY(pick(menu, notify));
        QVERIFY(waitForSwitch(menu, notify, false));
        QCOMPARE(std::get<Panel>(started).application->state(), QProcess::Running);
    }

    void checkNowShowsAToolsNewAnswer() {
        MacDesktop desktop(QStringLiteral("mac-mini-ready"), QStringLiteral("en_US.UTF-8"));
        QVERIFY2(desktop.problem().isEmpty(), qPrintable(desktop.problem()));
        auto started = Panel::start(desktop);
        const auto* why = std::get_if<QString>(&started);
        QVERIFY2(why == nullptr, qPrintable(why ? *why : QString()));
        auto& panel = std::get<Panel>(started);
        const auto before = PrintedMenu::menuRows(desktop.printedMenu());
        QVERIFY(before.contains(QStringLiteral("Never sleeps")));
        QCOMPARE(rowsOnceShowing(*panel.menu, before).mid(0, before.size()), before);

        // The Mac now sleeps after a minute on power.
        QVERIFY(desktop.replaceTool(QStringLiteral("/usr/bin/pmset"), R"(case "$*" in
"-g custom") printf 'AC Power:\n autorestart          1\n sleep                1\n' ;;
"-g") printf 'Currently in use:\n autorestart          1\n sleep                1\n' ;;
*) exit 1 ;;
esac
)"));
        const auto after = PrintedMenu::menuRows(desktop.printedMenu());
        QVERIFY2(after.contains(QStringLiteral("Sleeps after 1 min")),
                 qPrintable(after.join(u'\n')));
        QVERIFY(after.first() != before.first());

        const int updates = panel.menu->updates();
        QVERIFY(pick(*panel.menu, QStringLiteral("Check Now")));
        QCOMPARE(rowsOnceShowing(*panel.menu, after).mid(0, after.size()), after);
        // The panel is told to read the menu again.
        QTRY_VERIFY_WITH_TIMEOUT(panel.menu->updates() > updates, DesktopSession::patienceMs);
        QTRY_COMPARE_WITH_TIMEOUT(
            StatusNotifierHost::read(desktop.session().bus(), panel.item.service + panel.item.path)
                ->toolTip,
            productName + QStringLiteral(": ") + after.first(), DesktopSession::patienceMs);
    }

    void installedTheCommandStaysTheProgramTheOwnerKnows() {
        // The command hands the application over to the window program in the package's
        // private folder; the process, its name and its login item stay the command's.
        TemporaryFolder prefix("doravik-prefix"); // outlives the desktop and its programs
        MacDesktop desktop(QStringLiteral("mac-mini-ready"), QStringLiteral("en_US.UTF-8"));
        QVERIFY2(desktop.problem().isEmpty(), qPrintable(desktop.problem()));
        const auto command = prefix.path() / "bin" / "doravik-check";
        const auto window = fs::path(DORAVIK_CHECK_WINDOW_PROGRAM);
        fs::create_directories(command.parent_path());
        fs::create_directories(prefix.path() / "lib" / "doravik-check");
        fs::copy_file(DORAVIK_CHECK_PROGRAM, command);
        fs::create_symlink(window, prefix.path() / "lib" / "doravik-check" / window.filename());

        auto started = Panel::start(desktop, QString::fromStdString(command.string()));
        const auto* why = std::get_if<QString>(&started);
        QVERIFY2(why == nullptr, qPrintable(why ? *why : QString()));
        auto& panel = std::get<Panel>(started);
        const auto process = fs::path("/proc") / std::to_string(panel.application->processId());
        QCOMPARE(fs::read_symlink(process / "exe").filename(), window.filename());
        QCOMPARE(readFile(process / "comm"), std::string("doravik-check\n"));

        const auto label = QStringLiteral("Launch at Login");
        QVERIFY(waitForSwitch(*panel.menu, label, false));
        QVERIFY(pick(*panel.menu, label));
        QVERIFY(waitForSwitch(*panel.menu, label, true));
        const auto entry = readFile(desktop.session().configFolder().toStdString() +
                                    "/autostart/com.doravik.check.desktop");
        QVERIFY2(entry.find("\nExec=\"" + command.string() + "\"\n") != std::string::npos,
                 entry.c_str());
        QCOMPARE(panel.application->state(), QProcess::Running);
    }
};

QTEST_GUILESS_MAIN(StatusNotifierItemTest)
#include "StatusNotifierItemTest.moc"
