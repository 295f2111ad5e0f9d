// Recovery actions on simulated Macs: which app is opened, what "up" answers, the lines
// logged with their try number, a report that comes once, on the main thread, and the
// stopped example Mac brought back.

#include "app/platform/TailscaleRecoveryRunner.h"

#include "core/collect/Collector.h"
#include "core/platform/SimulatedSystem.h"
#include "tests/support/FileContents.h"
#include "tests/support/ProcessTable.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SimulatedMac.h"
#include "tests/support/desktop/RecordingLog.h"

#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <optional>

using namespace quellin;
using namespace quellin::testing;
using Action = TailscaleRecovery::Action;
using Severity = Log::Severity;

// Severity and Action are used as QTest data columns. QTest::addColumn and QFETCH carry values
// through Qt's meta-type system, which is why both enums are declared to it here.
Q_DECLARE_METATYPE(Severity)
Q_DECLARE_METATYPE(Action)

namespace {

// Generous: a busy machine may be slow to start a shell.
constexpr int patienceMs = 20000;

// What `done` was called with, where and how often.
struct Completion {
    int calls = 0;
    // Empty until a report comes, so "never reported" stays distinct from "reported false". Tests
    // check has_value() before they read it.
    std::optional<bool> carriedOut;
    bool onMainThread = false;

    // The returned function captures this Completion by pointer, so the Completion must outlive
    // whatever may still call it. The tests declare it before the runner for that reason.
    std::function<void(bool)> receiver() {
        return [this](bool success) {
            ++calls;
            carriedOut = success;
            onMainThread = QThread::currentThread() == qApp->thread();
        };
    }
};

// An app bundle whose executable writes `name` into the Mac's /opened file when opened.
void app(const SimulatedMac& mac, const std::string& bundle, const std::string& identifier,
         const std::string& name) {
    mac.file(bundle + "/Contents/Info.plist", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                                              "<key>CFBundleIdentifier</key><string>" +
                                                  identifier +
                                                  "</string><key>CFBundleExecutable</key><string>" +
                                                  name + "</string></dict></plist>");
    // The script appends rather than overwrites, so the file shows which app ran and also whether
    // one ran twice: two launches of "store" would leave two lines and no longer equal "store\n".
    mac.tool(bundle + "/Contents/MacOS/" + name,
             "echo " + name + " >>'" + (mac.root() / "opened").string() + "'");
}

} // namespace

// Most tests here lay out a simulated Mac, let a real runner act on it and compare three traces:
// the report held in a Completion, the single log line, and the files that the fake tools wrote in
// the Mac's root.
class TailscaleRecoveryRunnerTest : public QObject {
    Q_OBJECT

  private:
    // Runs one action on `mac` and waits for its report.
    void perform(const SimulatedMac& mac, Action action, int attempt, RecordingLog& log,
                 Completion& completion, double connectLimit = 20) {
        // The runner lives until this helper returns. The wait for the report therefore has to
        // happen in here, because a runner that is gone reports nothing, as the last test shows.
        TailscaleRecoveryRunner runner(std::make_shared<SimulatedSystem>(mac.root().string()), log,
                                       connectLimit);
        runner.perform(action, attempt, completion.receiver());
        // The macro runs the event loop while it waits, which lets a report posted to the main
        // thread arrive. If it fails, it leaves only this helper and not the test that called it,
        // so callers still check that carriedOut holds a value.
        QTRY_COMPARE_WITH_TIMEOUT(completion.calls, 1, patienceMs);
        // Anything queued behind the report runs before the count is read again.
        QCoreApplication::processEvents();
        QCOMPARE(completion.calls, 1);
        QVERIFY(completion.onMainThread);
    }

    // Expects exactly one line for the whole action. The size is compared first, so front() is not
    // reached on an empty log.
    static void checkLine(const RecordingLog& log, Severity severity, const QString& line) {
        QCOMPARE(log.lines.size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(log.lines.front().category), QStringLiteral("tailscale"));
        QCOMPARE(log.lines.front().severity, severity);
        QCOMPARE(QString::fromStdString(log.lines.front().text), line);
    }

  private slots:
    void launchOpensTheTailscaleApp_data() {
        QTest::addColumn<QStringList>("installed"); // identifier=executable name
        QTest::addColumn<int>("attempt");
        QTest::addColumn<bool>("carriedOut");
        QTest::addColumn<Severity>("severity");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("opened");

        // The App Store app is listed and installed first, yet "standalone" must be the one
        // opened: the choice follows the identifier, not the order of installation.
        QTest::newRow("both apps: the one from Tailscale's site")
            << QStringList{"io.tailscale.ipn.macos=store", "io.tailscale.ipn.macsys=standalone"}
            << 2 << true << Severity::info << "launch (try 2): opened"
            << "standalone\n";
        QTest::newRow("only the App Store app")
            << QStringList{"io.tailscale.ipn.macos=store"} << 1 << true << Severity::info
            << "launch (try 1): opened"
            << "store\n";
        // With no app there is nothing to try, so the expected line carries no try number, unlike
        // the failure in the row below.
        QTest::newRow("no Tailscale app") << QStringList{"com.example.other=other"} << 1 << false
                                          << Severity::error << "launch: no Tailscale app found"
                                          << "";
        // Nothing follows the "=", so the name is empty and the bundle gets an Info.plist without
        // an executable. The app is found by its identifier but cannot be opened.
        QTest::newRow("an app that cannot be opened")
            << QStringList{"io.tailscale.ipn.macsys="} << 3 << false << Severity::error
            << "launch (try 3): /Applications/Tailscale.app is not an application bundle with "
               "an executable"
            << "";
    }
    void launchOpensTheTailscaleApp() {
        QFETCH(QStringList, installed);
        QFETCH(int, attempt);
        QFETCH(bool, carriedOut);
        QFETCH(Severity, severity);
        QFETCH(QString, line);
        QFETCH(QString, opened);

        SimulatedMac mac;
        for (const auto& entry : installed) {
            const auto identifier = entry.section('=', 0, 0).toStdString();
            const auto name = entry.section('=', 1).toStdString();
            // The bundle's place follows from the identifier. "io.tailscale.ipn.macsys=standalone"
            // goes to /Applications/Tailscale.app, while "io.tailscale.ipn.macos=store" goes to
            // /Users/ann/Applications/store.app, so the two can be installed side by side.
            const std::string bundle = identifier == "io.tailscale.ipn.macsys"
                                           ? "/Applications/Tailscale.app"
                                           : "/Users/ann/Applications/" + name + ".app";
            if (name.empty()) {
                mac.file(bundle + "/Contents/Info.plist",
                         "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>"
                         "CFBundleIdentifier</key><string>" +
                             identifier + "</string></dict></plist>");
            } else {
                app(mac, bundle, identifier, name);
            }
        }
        RecordingLog log;
        Completion completion;
        perform(mac, Action::launch, attempt, log, completion);
        QVERIFY(completion.carriedOut.has_value());
        QCOMPARE(*completion.carriedOut, carriedOut);
        checkLine(log, severity, line);
        if (!opened.isEmpty()) {
            // The report says that the app was opened, not that its script has finished writing,
            // so the file is polled instead of being read once.
            QTRY_COMPARE_WITH_TIMEOUT(QString::fromStdString(readFile(mac.root() / "opened")),
                                      opened, patienceMs);
        } else {
            QVERIFY(!std::filesystem::exists(mac.root() / "opened"));
        }
    }

    void connectRunsUp_data() {
        QTest::addColumn<QString>("script"); // empty: no Tailscale command at all
        QTest::addColumn<int>("attempt");
        QTest::addColumn<bool>("carriedOut");
        QTest::addColumn<Severity>("severity");
        QTest::addColumn<QString>("line");

        QTest::newRow("up succeeds")
            << "exit 0" << 1 << true << Severity::info << "connect (try 1): done";
        QTest::newRow("up fails") << "exit 1" << 2 << false << Severity::error
                                  << "connect (try 2): status 1";
        // exec replaces the shell with sleep, so the process id written just before is that of the
        // sleeping command itself. Its 30 seconds lie well beyond the 1 second limit used below.
        QTest::newRow("up hangs") << "exec sleep 30" << 3 << false << Severity::error
                                  << "connect (try 3): status timed out";
        QTest::newRow("no command")
            << "" << 1 << false << Severity::error << "connect: no tailscale command found";
    }
    void connectRunsUp() {
        QFETCH(QString, script);
        QFETCH(int, attempt);
        QFETCH(bool, carriedOut);
        QFETCH(Severity, severity);
        QFETCH(QString, line);

        SimulatedMac mac;
        // The fake command leaves two traces: its arguments and environment in "calls", and its
        // own process id in "pid".
        const auto calls = mac.root() / "calls";
        const auto pid = mac.root() / "pid";
        if (!script.isEmpty()) {
            // Homebrew's place only: the command is found wherever it is installed.
            mac.tool("/opt/homebrew/bin/tailscale",
                     "echo \"$* TAILSCALE_BE_CLI=$TAILSCALE_BE_CLI\" >>'" + calls.string() +
                         "'\necho $$ >'" + pid.string() + "'\n" + script.toStdString());
        }
        RecordingLog log;
        Completion completion;
        // A short limit stands in for the real one, so a hanging "up" costs a second.
        perform(mac, Action::connect, attempt, log, completion, 1.0);
        QVERIFY(completion.carriedOut.has_value());
        QCOMPARE(*completion.carriedOut, carriedOut);
        checkLine(log, severity, line);
        if (script.isEmpty()) {
            return;
        }
        // Comparing the whole file shows that "up" was the only argument, that TAILSCALE_BE_CLI
        // was set to 1 and that the command ran once; a second run would append another line.
        QCOMPARE(QString::fromStdString(readFile(calls)),
                 QStringLiteral("up TAILSCALE_BE_CLI=1\n"));
        // A command that was given up on does not live on.
        const auto started =
            static_cast<pid_t>(QString::fromStdString(readFile(pid)).trimmed().toInt());
        // toInt() gives 0 for text that is not a number, and 0 names no process to look for.
        QVERIFY(started > 0);
        QTRY_VERIFY_WITH_TIMEOUT(quellin::testing::isDead(started), patienceMs);
    }

    void bringsTheStoppedExampleBack_data() {
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("line");
        QTest::newRow("connect") << Action::connect << "connect (try 1): done";
        QTest::newRow("launch") << Action::launch << "launch (try 1): opened";
    }
    void bringsTheStoppedExampleBack() {
        QFETCH(Action, action);
        QFETCH(QString, line);
        // The example keeps whether Tailscale is up in the runtime folder: a private one
        // here, so nothing outside the test sees or changes it.
        QTemporaryDir runtime;
        // Declared after the temporary folder and before the simulated system: the variable is in
        // place when the system is made, and its scope ends before the folder is removed.
        const quellin::testing::ScopedVariable variable("XDG_RUNTIME_DIR",
                                                        runtime.path().toUtf8().constData());
        // The collector and the runner share this one system, so what the runner changes is what
        // the collector reads afterwards.
        const auto mac = std::make_shared<SimulatedSystem>(std::string(QUELLIN_SOURCE_DIR) +
                                                           "/examples/macs/tailscale-stopped");
        CollectorCaches caches;
        const Collector collector(*mac, caches);
        // Checks the starting point. Without it, an example that was already running would pass
        // the final check with nothing brought back.
        QVERIFY(collector.collect().tailscale == TailscaleState::running("Stopped", false));

        RecordingLog log;
        Completion completion;
        TailscaleRecoveryRunner runner(mac, log);
        runner.perform(action, 1, completion.receiver());
        QTRY_COMPARE_WITH_TIMEOUT(completion.calls, 1, patienceMs);
        QCOMPARE(completion.carriedOut, std::optional<bool>(true));
        QCOMPARE(QString::fromStdString(log.lines.at(0).text), line);
        // The opened app connects in its own time; the next checks see it.
        QTRY_VERIFY_WITH_TIMEOUT(
            collector.collect().tailscale == TailscaleState::running("Running", true), patienceMs);
    }

    void aRunnerThatIsGoneReportsNothing() {
        SimulatedMac mac;
        const auto pid = mac.root() / "pid";
        mac.tool("/usr/local/bin/tailscale", "echo $$ >'" + pid.string() + "'\nexec sleep 30");
        RecordingLog log;
        Completion completion;
        {
            // The inner block destroys the runner straight after perform(), while the command is
            // still due to sleep for 30 seconds. The log and the Completion are declared outside
            // it and outlive the runner.
            TailscaleRecoveryRunner runner(std::make_shared<SimulatedSystem>(mac.root().string()),
                                           log, 1.0);
            runner.perform(Action::connect, 1, completion.receiver());
        }
        // The work ends by itself once "up" is given up on; its report goes nowhere.
        QTRY_VERIFY_WITH_TIMEOUT(std::filesystem::exists(pid), patienceMs);
        const auto started =
            static_cast<pid_t>(QString::fromStdString(readFile(pid)).trimmed().toInt());
        QTRY_VERIFY_WITH_TIMEOUT(quellin::testing::isDead(started), patienceMs);
        // Runs the event loop a little longer after the command's death, so that a late report
        // would be delivered and counted before the checks below.
        QTest::qWait(200);
        QCOMPARE(completion.calls, 0);
        QVERIFY(log.lines.empty());
    }
};

// Creates the application object whose thread Completion compares with, and whose event loop the
// waits run.
QTEST_MAIN(TailscaleRecoveryRunnerTest)
#include "TailscaleRecoveryRunnerTest.moc"
