// The application's end, however it comes: Quit from the menu, or SIGTERM, SIGINT or SIGHUP
// from a session that ends or an owner at a terminal. Each ends it at once: the check under
// way is not waited for, its tools are ended and so are the orphans they left, it exits with
// the conventional status, and a start right after is the new instance.

#include "tests/support/Eventually.h"
#include "tests/support/FileContents.h"
#include "tests/support/ProcessTable.h"
#include "tests/support/desktop/Panel.h"

#include <QTest>
#include <algorithm>
#include <csignal>
#include <filesystem>

using namespace quellin::testing;
namespace fs = std::filesystem;

namespace {

// Every tool of the Mac takes 3 s (within its 5 s limit) and writes down that it started;
// the first leaves behind a child in a session of its own that writes its pid and lives on.
// A check then takes over half a minute.
bool slowDown(const fs::path& root, const fs::path& log) {
    std::error_code failed;
    std::vector<fs::path> tools;
    for (fs::recursive_directory_iterator entry(root, failed), end; !failed && entry != end;
         entry.increment(failed)) {
        if (entry->is_regular_file() &&
            (entry->status().permissions() & fs::perms::owner_exec) != fs::perms::none) {
            tools.push_back(entry->path());
        }
    }
    for (const auto& tool : tools) {
        const auto original = tool.string() + ".orig";
        fs::rename(tool, original, failed);
        writeScript(tool,
                    "#!/bin/sh\necho \"start $0 $*\" >>'" + log.string() +
                        "'\n"
                        "if [ ! -e '" +
                        log.string() +
                        ".orphan' ]; then\n"
                        "  setsid sh -c 'echo $$ >\"$0.partial\"; mv \"$0.partial\" \"$0\"; exec "
                        "sleep 300' '" +
                        log.string() +
                        ".orphan' >/dev/null 2>&1 </dev/null &\n"
                        "fi\nsleep 3\nexec '" +
                        original + "' \"$@\"\n",
                    fs::perms::owner_all);
    }
    return !failed && !tools.empty();
}

void speedUp(const fs::path& root) {
    std::vector<fs::path> originals;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.path().extension() == ".orig") {
            originals.push_back(entry.path());
        }
    }
    for (const auto& original : originals) {
        fs::rename(original, fs::path(original).replace_extension());
    }
}

// The application's processes still alive: the program itself (and its helper, a copy of
// it) and every tool of this Mac, known by the Mac's folder in their environment and their
// command line. The desktop's own programs carry the folder only in their environment.
std::vector<pid_t> leftBehind(const fs::path& root) {
    std::vector<pid_t> left;
    for (const pid_t pid : liveProcessesMarked("QUELLIN_SYSTEM_ROOT=" + root.string())) {
        auto commandLine = readProcessFile("/proc/" + std::to_string(pid) + "/cmdline");
        std::replace(commandLine.begin(), commandLine.end(), '\0', ' ');
        if (commandLine.find(root.string()) != std::string::npos ||
            commandLine.starts_with(DORAVIK_CHECK_PROGRAM)) {
            left.push_back(pid);
        }
    }
    return left;
}

int lineCount(const fs::path& file) {
    const auto text = fs::exists(file) ? readFile(file) : std::string();
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

} // namespace

class ApplicationEndTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        if (const auto absent = DesktopSession::missing({"dbus-daemon", "Xvfb", "setsid"});
            !absent.isEmpty()) {
            QSKIP(qPrintable("not installed (scripts/setup installs them): " + absent));
        }
    }

    void anEndEndsTheCheckUnderWayAtOnce_data() {
        QTest::addColumn<int>("signal"); // 0: Quit from the menu
        QTest::addColumn<int>("status");
        QTest::newRow("Quit") << 0 << 0;
        QTest::newRow("SIGTERM") << int(SIGTERM) << 128 + SIGTERM;
        QTest::newRow("SIGINT") << int(SIGINT) << 128 + SIGINT;
        QTest::newRow("SIGHUP") << int(SIGHUP) << 128 + SIGHUP;
    }
    void anEndEndsTheCheckUnderWayAtOnce() {
        QFETCH(int, signal);
        QFETCH(int, status);
        MacDesktop desktop(QStringLiteral("mac-mini-ready"), QStringLiteral("en_US.UTF-8"));
        QVERIFY2(desktop.problem().isEmpty(), qPrintable(desktop.problem()));
        const auto log = desktop.root() / "tools.log";
        QVERIFY(slowDown(desktop.root(), log));
        auto started = Panel::start(desktop);
        const auto* why = std::get_if<QString>(&started);
        QVERIFY2(why == nullptr, qPrintable(why ? *why : QString()));
        auto& panel = std::get<Panel>(started);
        const auto orphanFile = fs::path(log.string() + ".orphan");
        QVERIFY(eventually([&] { return fs::exists(orphanFile); }));
        const auto orphan = static_cast<pid_t>(std::stol(readFile(orphanFile)));

        // A tool of the first check is running: end the application now.
        const int toolsBefore = lineCount(log);
        if (signal == 0) {
            // Picked as a panel does; the menu is not there to be closed after.
            QVERIFY(panel.menu->open());
            const auto quit = itemLabelled(*panel.menu, QStringLiteral("Quit Doravik Check"));
            QVERIFY(quit.has_value());
            QVERIFY(panel.menu->click(quit->id));
        } else {
            QCOMPARE(::kill(static_cast<pid_t>(panel.application->processId()), signal), 0);
        }
        // Waiting for the check would take half a minute more.
        QVERIFY(panel.application->waitForFinished(DesktopSession::patienceMs));
        QCOMPARE(panel.application->exitStatus(), QProcess::NormalExit);
        QCOMPARE(panel.application->exitCode(), status);
        // At most the tool that was starting as the end came; no check went on.
        QVERIFY2(lineCount(log) <= toolsBefore + 1, readFile(log).c_str());
        // Nothing of it is left: tools, the orphan, the helper that starts programs.
        QVERIFY(isDead(orphan));
        QVERIFY(eventually([&] { return leftBehind(desktop.root()).empty(); }));

        // The next start is the instance.
        speedUp(desktop.root());
        auto* next = desktop.startProgram();
        QVERIFY(next != nullptr);
        QByteArray said;
        QVERIFY2(MacDesktop::waitForFirstCheck(*next, said), said.constData());
    }
};

QTEST_GUILESS_MAIN(ApplicationEndTest)
#include "ApplicationEndTest.moc"
