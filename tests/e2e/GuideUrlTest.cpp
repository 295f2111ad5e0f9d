// The guide's address opened from outside, as the desktop does for a doravikcheck: link:
// a second start of the program hands it to the running one, which shows the guide window.

#include "tests/support/desktop/MacDesktop.h"

#include <QFile>
#include <QTest>

using namespace quellin::testing;

class GuideUrlTest : public QObject {
    Q_OBJECT

  private slots:
    void aSecondStartOpensTheGuideInTheFirst_data() {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("title");
        QTest::newRow("guide-en") << "en_US.UTF-8"
                                  << "Getting Back In After a Restart";
        QTest::newRow("guide-ja") << "ja_JP.UTF-8"
                                  << "締め出されないための準備";
    }
    void aSecondStartOpensTheGuideInTheFirst() {
        QFETCH(QString, lang);
        QFETCH(QString, title);
        if (const auto absent =
                DesktopSession::missing({"dbus-daemon", "Xvfb", "xdotool", "import"});
            !absent.isEmpty()) {
            QSKIP(qPrintable("not installed (scripts/setup installs them): " + absent));
        }
        MacDesktop desktop(QStringLiteral("macbook-wifi-26-2"), lang);
        QVERIFY2(desktop.problem().isEmpty(), qPrintable(desktop.problem()));
        auto& session = desktop.session();
        auto* application = desktop.startProgram();
        QVERIFY(application != nullptr);
        QByteArray said;
        QVERIFY2(MacDesktop::waitForFirstCheck(*application, said), said.constData());
        const QStringList guide{QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                QStringLiteral("^") + title + QStringLiteral("$")};
        QVERIFY(session.windows(guide).isEmpty());

        // The later start ends at once with 0, having said nothing.
        const auto later = desktop.runProgram({QStringLiteral("doravikcheck://guide")});
        QVERIFY(later.has_value());
        QCOMPARE(*later, QByteArray());

        QStringList shown;
        QVERIFY(QTest::qWaitFor(
            [&] {
                shown = session.windows(guide);
                return !shown.isEmpty();
            },
            DesktopSession::patienceMs));
        QCOMPARE(shown.size(), qsizetype{1});
        QCOMPARE(session.run(QStringLiteral("xdotool"), {QStringLiteral("getwindowpid"), shown[0]})
                     .value_or("")
                     .trimmed()
                     .toLongLong(),
                 application->processId());
        QCOMPARE(application->state(), QProcess::Running);
        QVERIFY(session.waitUntilDrawn(shown[0]));

        const auto picture = session.screenshot(QString::fromUtf8(QTest::currentDataTag()));
        QVERIFY(!picture.isEmpty());
        qInfo("screenshot: %s", qPrintable(picture));
    }

    // A window closed by another program or the window manager (xdotool windowclose destroys
    // it outright) used to stay shown as far as the toolkit knew: later starts showed
    // nothing, and its three-second refresh ran on for good.
    void aGuideClosedFromOutsideStopsRefreshingAndOpensAgain() {
        if (const auto absent = DesktopSession::missing({"dbus-daemon", "Xvfb", "xdotool"});
            !absent.isEmpty()) {
            QSKIP(qPrintable("not installed (scripts/setup installs them): " + absent));
        }
        MacDesktop desktop(QStringLiteral("macbook-wifi-26-2"), QStringLiteral("en_US.UTF-8"));
        QVERIFY2(desktop.problem().isEmpty(), qPrintable(desktop.problem()));
        auto& session = desktop.session();
        // Each check asks pmset for its settings once: the count of checks.
        const auto checks = QString::fromStdString((desktop.root() / "checks").string());
        const auto original =
            QString::fromStdString((desktop.root() / "usr/bin/pmset.orig").string());
        QVERIFY(QFile::rename(QString::fromStdString((desktop.root() / "usr/bin/pmset").string()),
                              original));
        QVERIFY(desktop.replaceTool(QStringLiteral("/usr/bin/pmset"),
                                    ("[ \"$1 $2\" = \"-g custom\" ] && echo >>'" + checks +
                                     "'\nexec '" + original + "' \"$@\"\n")
                                        .toUtf8()));
        const auto counted = [&] {
            QFile file(checks);
            return file.open(QIODevice::ReadOnly) ? file.readAll().count('\n') : 0;
        };
        auto* application = desktop.startProgram();
        QVERIFY(application != nullptr);
        QByteArray said;
        QVERIFY2(MacDesktop::waitForFirstCheck(*application, said), said.constData());
        const QStringList guide{QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                QStringLiteral("^Getting Back In After a Restart$")};
        QStringList shown;
        const auto showing = [&] {
            return QTest::qWaitFor(
                [&] {
                    shown = session.windows(guide);
                    return !shown.isEmpty();
                },
                DesktopSession::patienceMs);
        };
        QVERIFY(desktop.runProgram({}).has_value());
        QVERIFY(showing());
        QVERIFY(session.waitUntilDrawn(shown[0]));

        QVERIFY(session.run(QStringLiteral("xdotool"), {QStringLiteral("windowclose"), shown[0]}));
        QVERIFY(QTest::qWaitFor([&] { return session.windows(guide).isEmpty(); },
                                DesktopSession::patienceMs));
        // While it showed, a check came every three seconds; closed, four periods pass with
        // at most the check already under way and the minute's own.
        QTest::qWait(2000);
        const auto before = counted();
        QTest::qWait(12000);
        QVERIFY2(counted() <= before + 2, "the guide's refresh goes on");

        // The next start shows it again, in the same process.
        QVERIFY(desktop.runProgram({}).has_value());
        QVERIFY(showing());
        QCOMPARE(session.run(QStringLiteral("xdotool"), {QStringLiteral("getwindowpid"), shown[0]})
                     .value_or("")
                     .trimmed()
                     .toLongLong(),
                 application->processId());
        QCOMPARE(application->state(), QProcess::Running);
    }
};

QTEST_GUILESS_MAIN(GuideUrlTest)
#include "GuideUrlTest.moc"
