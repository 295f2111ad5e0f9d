// A program started detached runs on its own: its own session, nothing of ours inherited,
// never our child; and a program that cannot be started says why.

#include "core/platform/DetachedProcess.h"

#include "core/platform/ChildReaper.h"
#include "tests/support/ChildScenario.h"
#include "tests/support/Eventually.h"
#include "tests/support/FileContents.h"
#include "tests/support/ProcessTable.h"
#include "tests/support/TemporaryFolder.h"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>

using namespace quellin;
using namespace quellin::testing;
namespace fs = std::filesystem;

namespace {

// Stops the program the test started, whatever the test's outcome.
struct Stopper {
    // Zero means there is nothing to stop. kill() with 0 would signal the test's own process
    // group, and a negative value other groups, hence the check for a positive pid.
    pid_t pid = 0;
    ~Stopper() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
        }
    }
};

// Gives the whole line without its newline, for example "SigIgn:\t0000000000000000", or an empty
// string if the name does not occur.
std::string statusLine(pid_t pid, const std::string& name) {
    const auto status = readProcessFile("/proc/" + std::to_string(pid) + "/status");
    const auto start = status.find(name + ":");
    return start == std::string::npos ? "" : status.substr(start, status.find('\n', start) - start);
}

} // namespace

// Gives this process a descriptor, an ignored signal and a blocked signal that could leak, starts
// a program, and reads the program's real state from /proc.
TEST(DetachedProcess, RunsInItsOwnSessionWithNothingOfOursAndIsNeverOurChild) {
    const TemporaryFolder folder("detached");
    // The pid is written to a side file and then renamed, so once the pid file exists it is
    // complete. `exec` keeps the process, so the recorded pid is also that of the sleep.
    const auto program = writeScript(folder / "program",
                                     "#!/bin/sh\necho $$ >\"$1.partial\" && mv \"$1.partial\" "
                                     "\"$1\"\nexec sleep 30\n",
                                     fs::perms::owner_all);
    const auto pidFile = folder.path() / "pid";

    // What a careless part of this process could pass on: a descriptor without
    // close-on-exec, an ignored signal, a blocked one.
    const int leaked = ::open("/dev/null", O_RDONLY);
    struct sigaction ignore {};
    struct sigaction previous {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGUSR1, &ignore, &previous);
    sigset_t blocked;
    sigset_t previousMask;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR2);
    ::pthread_sigmask(SIG_BLOCK, &blocked, &previousMask);

    const auto failure = DetachedProcess::start(program.string(), {pidFile.string()});

    ::pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    ::sigaction(SIGUSR1, &previous, nullptr);
    ::close(leaked);
    // Checked only after the signal settings are restored: a failing ASSERT returns at once and
    // would leave them changed for later tests.
    ASSERT_EQ(failure, std::nullopt);

    ASSERT_TRUE(eventually([&] { return fs::exists(pidFile); }));
    // From here on every way out of the test, including a failed ASSERT, kills the program.
    Stopper stopper{static_cast<pid_t>(std::stol(readProcessFile(pidFile.string())))};
    const auto proc = "/proc/" + std::to_string(stopper.pid);
    // Waits until the shell has turned into sleep. Before that, the shell may still hold its
    // script open, and the descriptor list below would show it.
    ASSERT_TRUE(eventually([&] { return readProcessFile(proc + "/comm") == "sleep\n"; }));

    const auto state = processState(stopper.pid);
    ASSERT_TRUE(state.has_value());
    EXPECT_NE(state->parent, ::getpid());
    EXPECT_NE(state->session, ::getsid(0));
    EXPECT_NE(state->group, ::getpgrp());
    EXPECT_TRUE(childrenOfThisProcess().empty()) << "the intermediate process is waited for";

    std::vector<std::string> descriptors;
    for (const auto& entry : fs::directory_iterator(proc + "/fd")) {
        descriptors.push_back(entry.path().filename().string() + " " +
                              fs::read_symlink(entry.path()).string());
    }
    // Directory entries come in no fixed order.
    std::sort(descriptors.begin(), descriptors.end());
    EXPECT_EQ(descriptors, (std::vector<std::string>{"0 /dev/null", "1 /dev/null", "2 /dev/null"}));
    // The program does not keep the caller's folder, which is why it is given the pid file as an
    // absolute path.
    EXPECT_EQ(fs::read_symlink(proc + "/cwd"), "/");
    EXPECT_EQ(statusLine(stopper.pid, "SigIgn"), "SigIgn:\t0000000000000000");
    EXPECT_EQ(statusLine(stopper.pid, "SigBlk"), "SigBlk:\t0000000000000000");
}

// The first three paths are turned down as not being executable files. The last one is an
// executable file, so its failure comes from the exec itself: the missing interpreter yields
// ENOENT, even though the script exists.
TEST(DetachedProcess, SaysWhyAProgramCouldNotStart) {
    const TemporaryFolder folder("detached");
    const auto plain = writeScript(folder / "plain", "#!/bin/sh\n", fs::perms::owner_read);
    const auto badInterpreter =
        writeScript(folder / "bad", "#!/nonexistent/interpreter\n", fs::perms::owner_all);
    const std::vector<std::pair<std::string, std::string>> cases{
        {"/nonexistent/program", "/nonexistent/program is not an executable file"},
        {folder.path().string(), folder.path().string() + " is not an executable file"},
        {plain.string(), plain.string() + " is not an executable file"},
        {badInterpreter.string(),
         "could not start " + badInterpreter.string() + ": No such file or directory"},
    };
    for (const auto& [path, reason] : cases) {
        SCOPED_TRACE(path);
        // A start that succeeded would return std::nullopt, which never equals a reason.
        EXPECT_EQ(DetachedProcess::start(path, {}), reason);
        EXPECT_TRUE(childrenOfThisProcess().empty());
    }
}

// A started program runs in "/", so "./program" must be resolved against the caller's folder
// before that change takes effect. The marker path is absolute for the same reason.
TEST(DetachedProcess, ARelativePathIsTakenFromTheCurrentFolder) {
    const TemporaryFolder folder("detached");
    const auto marker = folder.path() / "ran";
    writeScript(folder / "program", "#!/bin/sh\n: >\"$1\"\n", fs::perms::owner_all);
    const auto before = fs::current_path();
    fs::current_path(folder.path());
    const auto failure = DetachedProcess::start("./program", {marker.string()});
    // The current folder belongs to the whole process, so it is restored before anything is
    // checked.
    fs::current_path(before);
    EXPECT_EQ(failure, std::nullopt);
    EXPECT_TRUE(eventually([&] { return fs::exists(marker); }));
}

// A process that takes in orphans (the menu-bar application) still starts programs that
// outlive it: through the helper, which is no descendant of it, they are never its to adopt
// or to end, however the program is named. Each runs in a child of the test process, whose
// adopting orphans must not outlast the scenario.
TEST(DetachedProcess, ProgramsStartedThroughTheHelperOutliveAProcessThatAdoptsOrphans) {
    const TemporaryFolder folder("detached");
    const auto program = writeScript(folder / "program",
                                     "#!/bin/sh\necho $$ >\"$1.partial\" && mv \"$1.partial\" "
                                     "\"$1\"\nexec sleep 300\n",
                                     fs::perms::owner_all);
    struct Case {
        const char* name;
        std::string path;
    };
    const Case cases[] = {
        {"by its full path", program.string()},
        {"by a path relative to the current folder", "./program"},
    };
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row has its own pid file, so the second cannot mistake the first one's program for
        // its own.
        const auto pidFile = folder.path() / ("pid" + std::to_string(++row));
        const int outcome = inChild([&] {
            // The helper has to exist before this process starts adopting orphans, or it could
            // itself end up among the adopted.
            if (!DetachedProcess::startHelper()) {
                return 10;
            }
            ChildReaper::adoptOrphans();
            // Changed after the helper was started, so the helper cannot rely on its own current
            // folder: "./program" is found only if the path is resolved against the caller's. The
            // change ends with this child process and needs no undoing.
            fs::current_path(folder.path());
            if (DetachedProcess::start(c.path, {pidFile.string()})) {
                return 11;
            }
            if (!eventually([&] { return fs::exists(pidFile); })) {
                return 12;
            }
            const auto started = static_cast<pid_t>(std::stol(readFile(pidFile)));
            const auto state = processState(started);
            // If the program had been adopted, its parent would be this process; a program that is
            // already gone gives no state and fails the same way.
            if (!state || state->parent == ::getpid()) {
                return 13;
            }
            // Ends whatever this process counts as its own; the started program must not be among
            // it.
            ChildReaper::endAll();
            return isDead(started) ? 14 : 0;
        });
        EXPECT_EQ(outcome, 0) << "10: no helper, 11: not started, 12: did not run, 13: a child "
                                 "of the adopting process, 14: ended with it";
        // Missing if the scenario stopped before the program ran. Otherwise the Stopper ends the
        // 300 second sleep after the check.
        if (fs::exists(pidFile)) {
            Stopper stopper{static_cast<pid_t>(std::stol(readFile(pidFile)))};
            EXPECT_FALSE(isDead(stopper.pid)) << "it outlived the process that asked for it";
        }
    }
}
