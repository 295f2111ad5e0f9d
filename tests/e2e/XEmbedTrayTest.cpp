// The application under a panel that knows only the older XEmbed tray (trayer): no
// status-item watcher on the bus, so its icon docks into the tray, and a click on the icon
// opens the menu.

#include "tests/support/desktop/MacDesktop.h"

#include <QRegularExpression>
#include <QTest>

using namespace quellin::testing;

namespace {

// A window's place and size, as `xdotool getwindowgeometry --shell` tells them.
struct Geometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

std::optional<Geometry> geometry(const DesktopSession& session, const QString& window) {
    const auto shell = session.run(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"),
                                                               QStringLiteral("--shell"), window});
    if (!shell) {
        return std::nullopt;
    }
    QMap<QString, int> values;
    for (const auto& line : QString::fromUtf8(*shell).split(u'\n', Qt::SkipEmptyParts)) {
        values[line.section(u'=', 0, 0)] = line.section(u'=', 1).toInt();
    }
    return Geometry{values.value(QStringLiteral("X")), values.value(QStringLiteral("Y")),
                    values.value(QStringLiteral("WIDTH")), values.value(QStringLiteral("HEIGHT"))};
}

// The windows above `window` up to the root, as xwininfo names them (hexadecimal).
QStringList ancestors(const DesktopSession& session, const QString& window) {
    static const QRegularExpression parentLine(QStringLiteral("Parent window id: (0x[0-9a-f]+)"));
    QStringList found;
    auto current = window;
    for (int depth = 0; depth < 16; ++depth) {
        const auto tree = session.run(QStringLiteral("xwininfo"),
                                      {QStringLiteral("-tree"), QStringLiteral("-id"), current});
        const auto match = parentLine.match(QString::fromUtf8(tree.value_or(QByteArray())));
        if (!match.hasMatch() || match.captured(1) == QStringLiteral("0x0")) {
            break; // the root has none
        }
        current = match.captured(1);
        found << current;
    }
    return found;
}

QString hexadecimal(const QString& decimal) {
    return QStringLiteral("0x") + QString::number(decimal.toULongLong(), 16);
}

} // namespace

class XEmbedTrayTest : public QObject {
    Q_OBJECT

  private slots:
    void theIconDocksAndAClickOpensTheMenu() {
        if (const auto absent = DesktopSession::missing(
                {"dbus-daemon", "Xvfb", "trayer", "xdotool", "xwininfo", "import"});
            !absent.isEmpty()) {
            QSKIP(qPrintable("not installed (scripts/setup installs them): " + absent));
        }
        MacDesktop desktop(QStringLiteral("macbook-wifi-26-2"), QStringLiteral("en_US.UTF-8"));
        QVERIFY2(desktop.problem().isEmpty(), qPrintable(desktop.problem()));
        auto& session = desktop.session();
        QVERIFY(session.startTrayHost());
        auto* application = desktop.startProgram();
        QVERIFY(application != nullptr);

        // The program's only window on screen is its icon, inside the tray's panel.
        const QStringList ours{QStringLiteral("--onlyvisible"), QStringLiteral("--classname"),
                               QStringLiteral("^doravik-check$")};
        QStringList shown;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         shown = session.windows(ours);
                         return !shown.isEmpty() || application->state() == QProcess::NotRunning;
                     },
                     DesktopSession::patienceMs),
                 application->readAllStandardError().constData());
        QCOMPARE(shown.size(), qsizetype{1});
        const auto icon = shown.first();
        const auto trays = session.windows({QStringLiteral("--class"), QStringLiteral("^trayer$")});
        const auto above = ancestors(session, icon);
        QVERIFY2(
            std::any_of(trays.begin(), trays.end(),
                        [&](const QString& tray) { return above.contains(hexadecimal(tray)); }),
            qPrintable(above.join(u' ')));

        // The menu shows the report once the first check is done.
        QByteArray said;
        QVERIFY2(MacDesktop::waitForFirstCheck(*application, said), said.constData());

        QVERIFY(session.run(QStringLiteral("xdotool"),
                            {QStringLiteral("mousemove"), QStringLiteral("--window"), icon,
                             QStringLiteral("8"), QStringLiteral("8"), QStringLiteral("click"),
                             QStringLiteral("1")}));
        QString menu;
        QVERIFY(QTest::qWaitFor(
            [&] {
                for (const auto& window : session.windows(ours)) {
                    if (window != icon) {
                        menu = window;
                    }
                }
                return !menu.isEmpty();
            },
            DesktopSession::patienceMs));
        // Whole on the screen, and as tall as the report of this Mac needs: some thirty rows.
        const auto place = geometry(session, menu);
        QVERIFY(place.has_value());
        QVERIFY2(place->x >= 0 && place->y >= 0 &&
                     place->x + place->width <= DesktopSession::screenWidth &&
                     place->y + place->height <= DesktopSession::screenHeight,
                 qPrintable(QStringLiteral("%1x%2+%3+%4")
                                .arg(place->width)
                                .arg(place->height)
                                .arg(place->x)
                                .arg(place->y)));
        QVERIFY2(place->height > 400, qPrintable(QString::number(place->height)));
        QVERIFY(session.waitUntilDrawn(menu));

        const auto picture = session.screenshot(QStringLiteral("xembed-tray-menu"));
        QVERIFY(!picture.isEmpty());
        qInfo("screenshot: %s", qPrintable(picture));
        QCOMPARE(application->state(), QProcess::Running);
    }
};

QTEST_GUILESS_MAIN(XEmbedTrayTest)
#include "XEmbedTrayTest.moc"
