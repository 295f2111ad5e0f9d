// The guide's address opened from outside, as the desktop does for a doravikcheck: link:
// a second start of the program hands it to the running one, which shows the guide window.

#include "tests/support/desktop/MacDesktop.h"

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
};

QTEST_GUILESS_MAIN(GuideUrlTest)
#include "GuideUrlTest.moc"
