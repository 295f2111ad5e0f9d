// --show-move-guidance as the owner meets it: the real program shows its dialog on a
// display, and ends with 0 once the dialog is answered; without a display it says so.

#include "tests/support/desktop/DesktopSession.h"

#include <QTest>

using quellin::testing::DesktopSession;

// Runs the built program as a child process and judges it from outside, by its window, exit code
// and output.
class MoveGuidanceJobTest : public QObject {
    Q_OBJECT

  private slots:
    // The row names also serve as the names of the screenshots, so they must differ from each
    // other and suit a file name.
    void showsTheDialogAndEndsOnceAnswered_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("lang");
        QTest::newRow("move-guidance-en") << QStringList{"--show-move-guidance"} << "en_US.UTF-8";
        QTest::newRow("move-guidance-ja") << QStringList{"--show-move-guidance"} << "ja_JP.UTF-8";
        QTest::newRow("elsewhere-en")
            << QStringList{"--show-move-guidance", "elsewhere"} << "en_US.UTF-8";
    }
    void showsTheDialogAndEndsOnceAnswered() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, lang);
        if (const auto absent =
                DesktopSession::missing({"dbus-daemon", "Xvfb", "xdotool", "import"});
            !absent.isEmpty()) {
            QSKIP(qPrintable("not installed (scripts/setup installs them): " + absent));
        }
        DesktopSession session;
        QVERIFY(!session.startDisplay().isEmpty());
        QVERIFY(!session.startBus().isEmpty());
        // Set before the start, because a process receives its environment when it is started.
        session.setVariable(QStringLiteral("LANG"), lang);
        auto* program = session.start(QStringLiteral(DORAVIK_CHECK_PROGRAM), arguments);
        QVERIFY(program != nullptr);

        QByteArray window;
        QVERIFY(QTest::qWaitFor(
            [&] {
                // xdotool prints one window id per line and the first is taken. No match or a
                // failed run gives an empty value, which keeps the wait going.
                window = session
                             .run(QStringLiteral("xdotool"),
                                  {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                   QStringLiteral("--name"), QStringLiteral("^Doravik Check$")})
                             .value_or("")
                             .split('\n')
                             .value(0);
                // A program that has already ended will show no window; stopping here reports its
                // error output at once instead of after the full patience.
                return !window.isEmpty() || program->state() == QProcess::NotRunning;
            },
            DesktopSession::patienceMs));
        QVERIFY2(!window.isEmpty(), program->readAllStandardError().constData());
        const auto picture = session.screenshot(QString::fromUtf8(QTest::currentDataTag()));
        QVERIFY(!picture.isEmpty());
        qInfo("screenshot: %s", qPrintable(picture));

        // No window manager runs here: the dialog gets the keyboard by being given focus.
        QVERIFY(session.run(QStringLiteral("xdotool"),
                            {QStringLiteral("windowfocus"), QStringLiteral("--sync"),
                             QString::fromUtf8(window), QStringLiteral("key"),
                             QStringLiteral("Return")}));
        QVERIFY(program->waitForFinished(DesktopSession::patienceMs));
        // Checked before the exit code, which means nothing after a crash.
        QCOMPARE(program->exitStatus(), QProcess::NormalExit);
        QVERIFY2(program->exitCode() == 0, program->readAllStandardError().constData());
    }

    // Needs no session and none of its tools, so it has no skip.
    void withoutADisplayItSaysSo() {
        QProcess program;
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // A platform forced here, such as offscreen, lets Qt start without any display, so
        // removing the two display variables alone would not be enough.
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(DORAVIK_CHECK_PROGRAM),
                      {QStringLiteral("--show-move-guidance")});
        QVERIFY(program.waitForFinished(DesktopSession::patienceMs));
        QCOMPARE(program.exitCode(), 1);
        QCOMPARE(program.readAllStandardOutput(), QByteArray());
        // The whole error output is compared, line break included, so an extra warning from the
        // toolkit fails the test too.
        QCOMPARE(program.readAllStandardError(),
                 QByteArray("--show-move-guidance needs a display (DISPLAY or WAYLAND_DISPLAY)\n"));
    }
};

QTEST_MAIN(MoveGuidanceJobTest)
#include "MoveGuidanceJobTest.moc"
