// The application in a real panel that nobody here wrote: Xfce's panel with its
// notification area, under Xfce's window manager, on a desktop of the test's own. The panel
// is dark and the application's theme light, as on many desktops. The test checks that the
// item registers with the panel and shows the panel's text colour before the first report,
// that the panel draws the exported menu (without shortcuts it would not pass on), and that
// a click on the icon opens the menu this program draws, whose shortcuts work.

#include "tests/support/desktop/ExportedMenu.h"
#include "tests/support/desktop/MacDesktop.h"
#include "tests/support/desktop/PrintedMenu.h"
#include "tests/support/desktop/StatusNotifierHost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTest>

using namespace quellin::testing;

namespace {

// xfconfd, the settings service the panel reads its layout from, lives outside PATH, in a
// folder of the library tree.
QString settingsService() {
    QStringList candidates{QStringLiteral("/usr/lib/xfce4/xfconf/xfconfd"),
                           QStringLiteral("/usr/libexec/xfce4/xfconf/xfconfd")};
    const QDir libraries(QStringLiteral("/usr/lib"));
    for (const auto& arch : libraries.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        candidates << libraries.filePath(arch + QStringLiteral("/xfce4/xfconf/xfconfd"));
    }
    for (const auto& candidate : candidates) {
        if (QFileInfo(candidate).isExecutable()) {
            return candidate;
        }
    }
    return {};
}

// One dark panel along the top of the screen, 26 pixels high, holding only the notification
// area; written where xfconfd reads a user's settings, so the panel asks no questions.
bool writePanelSettings(const DesktopSession& session) {
    const QDir folder(session.configFolder() + QStringLiteral("/xfce4/xfconf/xfce-perchannel-xml"));
    if (!folder.mkpath(QStringLiteral("."))) {
        return false;
    }
    QFile file(folder.filePath(QStringLiteral("xfce4-panel.xml")));
    return file.open(QIODevice::WriteOnly) && file.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="dark-mode" type="bool" value="true"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="26"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray">
      <property name="square-icons" type="bool" value="true"/>
    </property>
  </property>
</channel>
)") > 0;
}

// The screen as a picture; a null image when none could be taken.
QImage screen(const DesktopSession& session, const QString& name) {
    return QImage(session.screenshot(name));
}

// The centre of the pixels in the panel's strip that differ clearly from its background: the
// icon the panel shows for us, the only one there.
std::optional<QPoint> iconInPanel(const QImage& picture) {
    if (picture.isNull()) {
        return std::nullopt;
    }
    const QColor background = picture.pixelColor(picture.width() - 2, 13);
    QRect found;
    for (int y = 0; y < 26; ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            const int distance = std::abs(pixel.red() - background.red()) +
                                 std::abs(pixel.green() - background.green()) +
                                 std::abs(pixel.blue() - background.blue());
            if (distance > 120) {
                found |= QRect(x, y, 1, 1);
            }
        }
    }
    if (found.isEmpty() || found.width() > 40) {
        return std::nullopt;
    }
    return found.center();
}

// The share of the icon's fully covered pixels that are light (lightness above 0.8).
double lightShare(const QImage& icon) {
    int solid = 0;
    int light = 0;
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            const QColor pixel = icon.pixelColor(x, y);
            if (pixel.alpha() == 255) {
                ++solid;
                light += pixel.lightnessF() > 0.8 ? 1 : 0;
            }
        }
    }
    return solid == 0 ? 0 : double(light) / solid;
}

bool click(const DesktopSession& session, QPoint at, int button) {
    return session
        .run(QStringLiteral("xdotool"),
             {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
              QStringLiteral("click"), QString::number(button)})
        .has_value();
}

bool key(const DesktopSession& session, const QString& keys) {
    return session.run(QStringLiteral("xdotool"), {QStringLiteral("key"), keys}).has_value();
}

} // namespace

class XfcePanelTest : public QObject {
    Q_OBJECT

  private slots:
    void theItemLivesInXfcesPanel() {
        if (const auto absent = DesktopSession::missing(
                {"dbus-daemon", "Xvfb", "xfce4-panel", "xfwm4", "xdotool", "import"});
            !absent.isEmpty()) {
            QSKIP(qPrintable("not installed (scripts/setup installs them): " + absent));
        }
        const auto xfconfd = settingsService();
        if (xfconfd.isEmpty()) {
            QSKIP("xfconfd not found (scripts/setup installs xfce4-panel, which brings it)");
        }
        MacDesktop desktop(QStringLiteral("macbook-wifi-26-2"), QStringLiteral("en_US.UTF-8"));
        QVERIFY2(desktop.problem().isEmpty(), qPrintable(desktop.problem()));
        auto& session = desktop.session();
        QVERIFY(writePanelSettings(session));

        // The window manager, the settings service and the panel, which serves the status
        // item watcher from its notification area.
        QVERIFY(session.start(QStringLiteral("xfwm4"), {QStringLiteral("--compositor=off")}));
        QVERIFY(session.start(xfconfd, {}));
        QVERIFY(session.waitForBusName(QStringLiteral("org.xfce.Xfconf")));
        QVERIFY(session.start(QStringLiteral("xfce4-panel"), {}));
        QVERIFY(session.waitForBusName(QStringLiteral("org.kde.StatusNotifierWatcher")));

        // The first check takes a while (the sleep setting's tool answers late), so the
        // plain house shows first.
        const auto pmset = QStringLiteral("/usr/bin/pmset");
        const auto pmsetBody = desktop.toolBody(pmset);
        QVERIFY(pmsetBody.has_value());
        QVERIFY(desktop.replaceTool(pmset, "sleep 30\n"));

        auto* application = desktop.startProgram();
        QVERIFY(application != nullptr);
        auto bus = session.bus();
        QStringList items;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         items = StatusNotifierHost::registeredItems(bus).value_or(QStringList());
                         return !items.isEmpty() || application->state() == QProcess::NotRunning;
                     },
                     DesktopSession::patienceMs),
                 application->readAllStandardError().constData());
        QCOMPARE(items.size(), qsizetype{1});
        const auto item = StatusNotifierHost::read(bus, items.first());
        QVERIFY(item.has_value());
        QCOMPARE(item->title, QStringLiteral("Doravik Check"));

        // Before the first report the house is drawn in the panel's light text colour, not
        // in the dark text of the application's light theme.
        const auto plain = StatusNotifierHost::icon(bus, *item);
        QVERIFY(plain.has_value());
        QByteArray said = application->readAllStandardError();
        QVERIFY2(!said.contains("backup: "),
                 "the first check came before the plain house was seen");
        QVERIFY2(lightShare(*plain) > 0.9, qPrintable(QString::number(lightShare(*plain))));
        QVERIFY(desktop.replaceTool(pmset, *pmsetBody));
        QVERIFY2(MacDesktop::waitForFirstCheck(*application, said), said.constData());

        // The panel reads the same menu as the command line prints, with no shortcut in
        // it: the panel draws it, and would not pass their keys on.
        ExportedMenu menu(bus, item->service, item->menuPath);
        // The first report could not read the sleep setting; a new check can.
        const auto checkNow = [&] {
            for (const auto& row : menu.items().value_or(QList<ExportedMenu::Item>())) {
                if (row.label == QStringLiteral("Check Now")) {
                    return menu.open() && menu.click(row.id) && menu.close();
                }
            }
            return false;
        };
        QVERIFY(checkNow());
        const auto expected = PrintedMenu::menuRows(desktop.printedMenu());
        QStringList rows;
        QVERIFY(QTest::qWaitFor(
            [&] {
                rows = ExportedMenu::rows(menu.items().value_or(QList<ExportedMenu::Item>()));
                return rows.mid(0, expected.size()) == expected;
            },
            DesktopSession::patienceMs));
        const auto exported = menu.items().value_or(QList<ExportedMenu::Item>());
        for (const auto& row : exported) {
            QVERIFY2(!row.hasShortcut, qPrintable(row.label));
        }

        // The icon on screen, coloured now by the report.
        std::optional<QPoint> icon;
        QVERIFY(QTest::qWaitFor(
            [&] {
                icon = iconInPanel(screen(session, QStringLiteral("xfce-panel")));
                return icon.has_value();
            },
            DesktopSession::patienceMs));

        // A right click: the panel draws the exported menu below itself.
        const QRgb emptyScreen = screen(session, QStringLiteral("xfce-panel")).pixel(200, 200);
        QVERIFY(click(session, *icon, 3));
        QVERIFY(QTest::qWaitFor(
            [&] {
                return screen(session, QStringLiteral("xfce-panel-menu")).pixel(200, 200) !=
                       emptyScreen;
            },
            DesktopSession::patienceMs));
        qInfo("screenshot: %s", qPrintable(session.screenshot(QStringLiteral("xfce-panel-menu"))));
        QVERIFY(key(session, QStringLiteral("Escape")));
        QVERIFY(QTest::qWaitFor(
            [&] {
                return screen(session, QStringLiteral("xfce-panel")).pixel(200, 200) == emptyScreen;
            },
            DesktopSession::patienceMs));

        // A left click: the panel asks the item to act, and the program draws its menu at
        // the icon, shortcuts shown; Ctrl+G there opens the guide.
        const QStringList ours{QStringLiteral("--onlyvisible"), QStringLiteral("--classname"),
                               QStringLiteral("^doravik-check$")};
        QVERIFY(click(session, *icon, 1));
        QString popup;
        QVERIFY(QTest::qWaitFor(
            [&] {
                const auto shown = session.windows(ours);
                popup = shown.isEmpty() ? QString() : shown.first();
                return !popup.isEmpty();
            },
            DesktopSession::patienceMs));
        QVERIFY(session.waitUntilDrawn(popup));
        const auto picture = session.screenshot(QStringLiteral("xfce-panel-click-menu"));
        QVERIFY(!picture.isEmpty());
        qInfo("screenshot: %s", qPrintable(picture));
        QVERIFY(key(session, QStringLiteral("ctrl+g")));
        QVERIFY(QTest::qWaitFor(
            [&] {
                return !session
                            .windows({QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                      QStringLiteral("^Getting Back In After a Restart$")})
                            .isEmpty();
            },
            DesktopSession::patienceMs));
        QVERIFY2(!session.windows(ours).contains(popup), "the menu closed as for a click");
        QCOMPARE(application->state(), QProcess::Running);
    }
};

QTEST_GUILESS_MAIN(XfcePanelTest)
#include "XfcePanelTest.moc"
