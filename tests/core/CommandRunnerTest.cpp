/*
 * Runs real programs and small shell scripts through run() and runForStatus() and checks what
 * comes back: output and status on success, std::nullopt when the tool was refused, timed out,
 * flooded its output or could not be waited for. The fixture gives each test its own temporary
 * folder, where scripts leave markers or pids for the test to read. Tests of stopped tools go on
 * polling with eventually(), because ending and reaping may continue after the call has returned.
 * Some tests change process-wide state, such as the environment or signal handling, and put it
 * back before they end.
 */
#include "core/platform/CommandRunner.h"

#include "core/base/Files.h"
#include "core/base/TextLines.h"
#include "tests/support/Eventually.h"
#include "tests/support/FileContents.h"
#include "tests/support/ProcessTable.h"
#include "tests/support/TemporaryFolder.h"

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <pthread.h>
#include <set>
#include <sstream>
#include <thread>
#include <unistd.h>

// POSIX leaves this declaration to the program; the array ends with a null pointer.
extern char** environ;

namespace quellin::CommandRunner {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Generous: these bounds only prove that a limit is honoured at all, against tools that
// would otherwise run for 30 seconds.
constexpr double slackSeconds = 1.5;
// How long a test waits for the background reaper (grace 2 s) to finish its work.
constexpr double reaperWaitSeconds = 10.0;

// Based on the steady clock, so a change of the system time during a test cannot distort a
// measured limit.
double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

using namespace quellin::testing;

// Each entry pairs the number with its target, such as "0 /dev/null", so a descriptor that was
// closed and reopened on something else also shows up as a difference. The descriptor that the
// directory iterator itself holds is listed too, so two snapshots match only if it gets the same
// number both times.
std::set<std::string> openDescriptorsOfThisProcess() {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        names.insert(entry.path().filename().string() + " " +
                     fs::read_symlink(entry.path()).string());
    }
    return names;
}

// Expects one decimal pid per line, as the scripts write with echo; std::stoi throws on anything
// else, which fails the test.
std::vector<pid_t> pidsIn(const fs::path& file) {
    std::vector<pid_t> pids;
    const auto text = readFile(file);
    for (const auto line : lines(text))
        pids.push_back(std::stoi(std::string(line)));
    return pids;
}

// `folder` has to stay declared before `directory`, which is a reference into it and is
// initialised from it.
class CommandRunnerTest : public ::testing::Test {
  protected:
    /// A /bin/sh script in the test folder, executable unless `mode` says otherwise.
    std::string script(const std::string& name, const std::string& body,
                       fs::perms mode = fs::perms::owner_all) {
        return writeScript(directory / name, "#!/bin/sh\n" + body + "\n", mode).string();
    }

    const TemporaryFolder folder{"quellin-runner"};
    const fs::path& directory = folder.path();
};

// Both entry points must refuse each bad input before a process exists. The scripts touch a marker
// file, so its absence shows that nothing ran.
TEST_F(CommandRunnerTest, RefusedCallsStartNothing) {
    const auto marker = (directory / "ran").string();
    const auto runnable = script("runnable", "touch '" + marker + "'");
    const auto notExecutable =
        script("plain", "touch '" + marker + "'", fs::perms::owner_read | fs::perms::owner_write);
    struct Case {
        const char* name;
        std::string path;
        std::vector<std::string> arguments;
        std::map<std::string, std::string> environment;
        double timeout;
    };
    // The NUL rows build strings with an explicit length, since a plain literal would end at the
    // first NUL. In "path cut short by NUL" the part before the NUL is the runnable script, so
    // passing the path on as a C string would start it. NaN needs its own row because every
    // ordering comparison with it is false: a test for `<= 0` alone would let it through.
    const Case cases[] = {
        {"file without execute permission", notExecutable, {}, {}, 5},
        {"missing file", (directory / "missing").string(), {}, {}, 5},
        {"directory", directory.string(), {}, {}, 5},
        {"empty path", "", {}, {}, 5},
        {"path cut short by NUL", runnable + std::string(1, '\0') + "x", {}, {}, 5},
        {"argument holding NUL", runnable, {std::string("a\0b", 3)}, {}, 5},
        {"environment name holding '='", runnable, {}, {{"A=B", "1"}}, 5},
        {"empty environment name", runnable, {}, {{"", "1"}}, 5},
        {"environment value holding NUL", runnable, {}, {{"A", std::string("1\0", 2)}}, 5},
        {"zero limit", runnable, {}, {}, 0},
        {"negative limit", runnable, {}, {}, -1},
        {"limit that is not a number", runnable, {}, {}, std::nan("")},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(run(row.path, row.arguments, false, row.environment, row.timeout), std::nullopt);
        EXPECT_EQ(runForStatus(row.path, row.arguments, row.environment, row.timeout),
                  std::nullopt);
        EXPECT_FALSE(fs::exists(marker));
    }
    // The same script with sound inputs does run, so the rows above were refused for their fault.
    EXPECT_EQ(run(runnable, {}, false, {}, 5), (ToolOutput{0, ""}));
    EXPECT_TRUE(fs::exists(marker));
}

TEST_F(CommandRunnerTest, FinishedToolGivesItsStatusAndDecodedOutput) {
    struct Case {
        const char* name;
        std::string body;
        ToolOutput expected;
    };
    // Every row gets the same four arguments, and only the printf '[%s]' row prints them: one
    // bracket pair each, with the empty argument showing as "[]". A death by signal is reported
    // the way a shell does, 128 plus the signal number, so SIGKILL (9) gives 137. Octal 377 is the
    // byte 0xFF, which can't occur in UTF-8 and becomes U+FFFD. The last row closes its output 0.2
    // seconds before exiting, so end of output must not be taken for the exit itself.
    const Case cases[] = {
        {"nothing printed, status 0", "exit 0", {0, ""}},
        {"arguments arrive unchanged, no shell", "printf '[%s]' \"$@\"", {0, "[a b][$HOME][*][]"}},
        {"non-zero status keeps the output", "printf 'partial'; exit 3", {3, "partial"}},
        {"ended by a signal", "printf 'x'; kill -KILL $$", {128 + SIGKILL, "x"}},
        {"invalid UTF-8",
         "printf 'a\\377b'",
         {0, "a\xEF\xBF\xBD"
             "b"}},
        {"exits a little after closing its output",
         "printf 'out'; exec >&-; sleep 0.2; exit 4",
         {4, "out"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const auto tool = script("tool", row.body);
        EXPECT_EQ(run(tool, {"a b", "$HOME", "*", ""}, false, {}, 5), row.expected);
    }
}

TEST_F(CommandRunnerTest, StandardErrorIsDiscardedOrMergedInWriteOrder) {
    // The script alternates between the two streams, so the merged result is right only if both
    // share one pipe; two pipes read separately would lose the order of writing.
    const auto tool =
        script("streams",
               "printf 'out1\\n'; printf 'err1\\n' >&2; printf 'out2\\n'; printf 'err2\\n' >&2");
    EXPECT_EQ(run(tool, {}, false, {}, 5), (ToolOutput{0, "out1\nout2\n"}));
    EXPECT_EQ(run(tool, {}, true, {}, 5), (ToolOutput{0, "out1\nerr1\nout2\nerr2\n"}));
}

TEST_F(CommandRunnerTest, EnvironmentIsInheritedOrMergedWithGivenEntriesWinning) {
    ::setenv("QUELLIN_RUNNER_INHERITED", "inherited", 1);
    ::setenv("QUELLIN_RUNNER_REPLACED", "old", 1);
    // Collected after the setenv calls, so both test variables are part of the expected set.
    std::set<std::string> inherited;
    for (char** entry = environ; *entry != nullptr; ++entry)
        inherited.insert(*entry);

    // Runs env directly, because a shell in between could add variables of its own and spoil the
    // exact comparison. With -0 the entries end in NUL, so a value containing a newline stays in
    // one piece. A failed run gives an empty set, which can't equal the expected ones.
    const auto childEnvironment = [](const std::map<std::string, std::string>& extra) {
        const auto result = run("/usr/bin/env", {"-0"}, false, extra, 5);
        std::set<std::string> entries;
        if (result) {
            for (const auto entry : split(result->output, '\0'))
                entries.insert(std::string(entry));
        }
        return entries;
    };

    EXPECT_EQ(childEnvironment({}), inherited);

    // The "old" entry must be gone, not just joined by a "new" one: a duplicate name in the
    // child's environment would appear as an extra member of the set.
    auto expected = inherited;
    expected.erase("QUELLIN_RUNNER_REPLACED=old");
    expected.insert("QUELLIN_RUNNER_REPLACED=new");
    expected.insert("QUELLIN_RUNNER_ADDED=added");
    EXPECT_EQ(
        childEnvironment({{"QUELLIN_RUNNER_REPLACED", "new"}, {"QUELLIN_RUNNER_ADDED", "added"}}),
        expected);

    const auto check = script(
        "check",
        "[ \"$QUELLIN_RUNNER_REPLACED\" = new ] && [ \"$QUELLIN_RUNNER_INHERITED\" = inherited ]");
    EXPECT_EQ(runForStatus(check, {}, {{"QUELLIN_RUNNER_REPLACED", "new"}}, 5), 0);
    // Without the extra entry the script sees "old", so its first test fails and the status is 1.
    // This also shows that the previous call did not alter the parent's environment.
    EXPECT_EQ(runForStatus(check, {}, {}, 5), 1);

    ::unsetenv("QUELLIN_RUNNER_INHERITED");
    ::unsetenv("QUELLIN_RUNNER_REPLACED");
}

// Leaves descriptors and signal settings behind that a careless spawn would pass on.
class HostileParentState {
  public:
    // The descriptor is opened without O_CLOEXEC, so it would survive an exec. Ignored signals and
    // the blocked mask survive an exec as well, whereas installed handlers are reset to the
    // default; that is why SIG_IGN is used here.
    HostileParentState() : m_strayDescriptor(::open("/dev/null", O_RDONLY)) {
        std::signal(SIGPIPE, SIG_IGN);
        m_oldUserHandler = std::signal(SIGUSR2, SIG_IGN);
        m_oldRealTimeHandler = std::signal(SIGRTMIN + 2, SIG_IGN);
        sigset_t blocked;
        sigemptyset(&blocked);
        sigaddset(&blocked, SIGUSR1);
        sigaddset(&blocked, SIGTERM);
        // Changes the mask of the calling thread only, which is the thread that then calls run(),
        // and saves the former mask for the destructor.
        pthread_sigmask(SIG_BLOCK, &blocked, &m_oldMask);
    }
    ~HostileParentState() {
        pthread_sigmask(SIG_SETMASK, &m_oldMask, nullptr);
        std::signal(SIGRTMIN + 2, m_oldRealTimeHandler);
        std::signal(SIGUSR2, m_oldUserHandler);
        std::signal(SIGPIPE, SIG_DFL);
        ::close(m_strayDescriptor);
    }
    int strayDescriptor() const { return m_strayDescriptor; }

  private:
    // Holds -1 if open() failed; the test's check that it is above 2 catches that too.
    int m_strayDescriptor;
    void (*m_oldUserHandler)(int) = nullptr;
    void (*m_oldRealTimeHandler)(int) = nullptr;
    sigset_t m_oldMask{};
};

TEST_F(CommandRunnerTest, ChildStartsCleanInItsOwnProcessGroup) {
    HostileParentState parent;
    // Numbers 0 to 2 are replaced by the child's own streams, so a stray descriptor there would
    // vanish unnoticed and prove nothing.
    ASSERT_GT(parent.strayDescriptor(), 2);

    for (const bool merged : {false, true}) {
        SCOPED_TRACE(merged ? "standard error merged" : "standard error discarded");
        const auto listing = run("/bin/ls", {"-l", "/proc/self/fd/"}, merged, {}, 5);
        ASSERT_TRUE(listing);
        std::map<int, std::string> descriptors;
        for (const auto line : lines(listing->output)) {
            // A link line of `ls -l` ends in "0 -> /dev/null": the last token before the arrow is
            // the descriptor number, and the text after its four characters is the target. Lines
            // without an arrow, such as the total, are skipped.
            const auto arrow = line.find(" -> ");
            if (arrow == std::string_view::npos)
                continue;
            const auto before = tokens(line.substr(0, arrow));
            descriptors[std::stoi(std::string(before.back()))] =
                std::string(line.substr(arrow + 4));
        }
        // ls itself holds the directory it lists; every other descriptor came from us.
        std::erase_if(descriptors, [](const auto& entry) {
            return entry.second.starts_with("/proc/") && entry.second.ends_with("/fd");
        });
        ASSERT_EQ(descriptors.size(), 3u) << listing->output;
        EXPECT_EQ(descriptors[0], "/dev/null");
        EXPECT_TRUE(descriptors[1].starts_with("pipe:")) << descriptors[1];
        // A pipe's target carries its inode number, so equal text means that both descriptors
        // refer to the same pipe.
        EXPECT_EQ(descriptors[2], merged ? descriptors[1] : "/dev/null");
    }

    // cat is started directly, so /proc/self is the spawned child and shows the signal state it
    // was given.
    const auto status = run("/bin/cat", {"/proc/self/status"}, false, {}, 5);
    ASSERT_TRUE(status);
    std::map<std::string, std::string> fields;
    for (const auto line : lines(status->output)) {
        const auto colon = line.find(':');
        fields[std::string(line.substr(0, colon))] =
            std::string(fullyTrimmed(line.substr(colon + 1)));
    }
    EXPECT_EQ(fields["SigBlk"], "0000000000000000");
    // The C library keeps its own reserved signals (from 32 up to SIGRTMIN) ignored in the
    // children it spawns; they are not the application's to give away. Nothing else may be.
    auto ignored = std::stoull(fields["SigIgn"], nullptr, 16);
    // In these masks signal n is bit n - 1. With SIGRTMIN at 34, the loop clears bits 31 and 32
    // for signals 32 and 33. SIGRTMIN + 2, which the parent ignores, stays in the mask and would
    // fail the check below.
    for (int reserved = 32; reserved < SIGRTMIN; ++reserved)
        ignored &= ~(1ULL << (reserved - 1));
    EXPECT_EQ(ignored, 0u) << fields["SigIgn"];

    const auto stat = run("/bin/cat", {"/proc/self/stat"}, false, {}, 5);
    ASSERT_TRUE(stat);
    // The program name stands in parentheses and may itself hold spaces or ')', so splitting
    // starts after the last ')'. The tokens from there are state, parent pid and process group,
    // which puts the group at index 2.
    const auto afterName = stat->output.substr(stat->output.rfind(')') + 1);
    const auto fieldsAfterName = tokens(afterName);
    ASSERT_GE(fieldsAfterName.size(), 3u);
    const auto pid = stat->output.substr(0, stat->output.find(' '));
    EXPECT_EQ(fieldsAfterName[2], pid) << "the child leads a process group of its own";
}

TEST_F(CommandRunnerTest, NullDeviceForAllStreamsOfAStatusRun) {
    const auto where = directory / "streams";
    // The links are read before the result file is opened, so the shell's own streams are seen.
    const auto tool =
        script("where", "links=$(readlink /proc/$$/fd/0 /proc/$$/fd/1 /proc/$$/fd/2)\n"
                        "printf '%s\\n' \"$links\" > \"$1\"\nexit 7");
    EXPECT_EQ(runForStatus(tool, {where.string()}, {}, 5), 7);
    EXPECT_EQ(readFile(where), "/dev/null\n/dev/null\n/dev/null\n");
}

TEST_F(CommandRunnerTest, TimedOutToolGetsATerminationRequestAndNothingIsReturned) {
    const auto marker = directory / "terminated";
    // The sleep runs in the background because a shell puts off its trap until a foreground
    // command ends, while `wait` is interrupted at once. With a foreground sleep the marker could
    // come 30 seconds late.
    const auto tool = script(
        "slow", "trap 'echo TERM > \"$1\"; exit 0' TERM\nprintf 'partial'\nsleep 30 &\nwait");
    auto start = Clock::now();
    EXPECT_EQ(run(tool, {marker.string()}, false, {}, 0.5), std::nullopt);
    EXPECT_LT(secondsSince(start), 0.5 + slackSeconds);
    // The content is compared as well as the existence, since the shell creates the file before
    // echo writes to it.
    EXPECT_TRUE(eventually([&] { return fs::exists(marker) && readFile(marker) == "TERM\n"; },
                           reaperWaitSeconds));

    // Without this the marker of the first run would satisfy the check on the second.
    fs::remove(marker);
    start = Clock::now();
    EXPECT_EQ(runForStatus(tool, {marker.string()}, {}, 0.5), std::nullopt);
    EXPECT_LT(secondsSince(start), 0.5 + slackSeconds);
    EXPECT_TRUE(eventually([&] { return fs::exists(marker) && readFile(marker) == "TERM\n"; },
                           reaperWaitSeconds));
    EXPECT_TRUE(eventually([] { return childrenOfThisProcess().empty(); }, reaperWaitSeconds));
}

TEST_F(CommandRunnerTest, ChildReapedElsewhereGivesNothing) {
    // With SIGCHLD ignored the system reaps every child itself, so no exit status can be
    // read; the tool is still alive when the wait for its exit begins.
    const auto previous = std::signal(SIGCHLD, SIG_IGN);
    // Closing the output early brings run() to its wait for the exit while the tool still sleeps
    // for 0.2 seconds.
    const auto tool = script("late", "printf 'out'; exec >&-; sleep 0.2; exit 4");
    EXPECT_EQ(run(tool, {}, false, {}, 5), std::nullopt);
    EXPECT_EQ(runForStatus(tool, {}, {}, 5), std::nullopt);
    std::signal(SIGCHLD, previous);
}

TEST_F(CommandRunnerTest, HostileToolsAreStoppedAndReapedWithoutHoldingTheCaller) {
    // For the flooding row the 60 second limit is only a backstop: `yes` never ends by itself and
    // should be stopped by the output limit. In the other rows the one second limit ends the call.
    // An ignored signal stays ignored across fork and exec, so after `trap '' TERM` the background
    // sleep ignores termination too.
    struct Case {
        const char* name;
        std::string body;
        double limit;
    };
    // Every script records the pids of its processes in "$1".
    const Case cases[] = {
        {"ignores the termination request",
         "trap '' TERM\necho $$ >> \"$1\"\nsleep 30 &\necho $! >> \"$1\"\nwait", 1},
        {"grandchild keeps the output open after the tool exits",
         "echo $$ >> \"$1\"\nsleep 30 &\necho $! >> \"$1\"\necho started", 1},
        {"grandchild that ignores termination keeps the output open",
         "trap '' TERM\necho $$ >> \"$1\"\nsleep 30 &\necho $! >> \"$1\"", 1},
        {"closes its output and keeps running",
         "echo $$ >> \"$1\"\nexec >&-\nsleep 30 &\necho $! >> \"$1\"\nwait", 1},
        {"floods past the output limit", "echo $$ >> \"$1\"\nexec yes flood", 60},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const auto pidFile = directory / "pids";
        // The scripts append to this file, so pids left from the previous row would otherwise be
        // checked again.
        fs::remove(pidFile);
        const auto tool = script("hostile", row.body);
        const auto start = Clock::now();
        // This holds even for the row whose tool exits promptly after printing "started": its
        // grandchild keeps the pipe open, so the output never ends within the limit.
        EXPECT_EQ(run(tool, {pidFile.string()}, false, {}, row.limit), std::nullopt);
        EXPECT_LT(secondsSince(start), row.limit + slackSeconds);

        const auto pids = pidsIn(pidFile);
        EXPECT_FALSE(pids.empty());
        for (const auto pid : pids) {
            // A grandchild is not a child of this process, so its end is checked by pid; the check
            // of our own children below would miss it.
            EXPECT_TRUE(eventually([&] { return isDead(pid); }, reaperWaitSeconds))
                << "pid " << pid;
        }
        EXPECT_TRUE(eventually([] { return childrenOfThisProcess().empty(); }, reaperWaitSeconds))
            << "a child of ours was left unreaped";
    }
}

TEST_F(CommandRunnerTest, OutputUpToTheLimitIsKeptAndOneByteMoreIsNot) {
    const auto limit = std::to_string(outputLimitBytes);
    // NUL bytes are valid UTF-8, so decoding leaves them alone and the size can be compared
    // exactly with the limit.
    const auto full = run("/usr/bin/head", {"-c", limit, "/dev/zero"}, false, {}, 60);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->status, 0);
    EXPECT_EQ(full->output.size(), outputLimitBytes);

    const auto over = std::to_string(outputLimitBytes + 1);
    EXPECT_EQ(run("/usr/bin/head", {"-c", over, "/dev/zero"}, false, {}, 60), std::nullopt);
    EXPECT_TRUE(eventually([] { return childrenOfThisProcess().empty(); }, reaperWaitSeconds));
}

// Mixes timeouts, status runs and output runs on four threads, 2000 calls in all, then checks that
// neither children nor descriptors have piled up.
TEST_F(CommandRunnerTest, ManyRunsFromSeveralThreadsLeaveNoZombiesAndNoDescriptors) {
    const auto descriptorsBefore = openDescriptorsOfThisProcess();
    constexpr int threads = 4;
    constexpr int runsPerThread = 500;
    // Each thread writes only its own element and the totals are read after the joins, so no lock
    // is needed.
    std::vector<int> failures(threads, 0);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([t, &failures] {
            for (int i = 0; i < runsPerThread; ++i) {
                // Unique to each call, so output that strayed from one thread's run into another's
                // makes the comparison fail.
                const auto token = "run-" + std::to_string(t) + "-" + std::to_string(i);
                bool ok = true;
                // Of the 500 rounds, i = 0, 100, 200, 300 and 400 time out in run(), and 50, 150
                // and so on in runForStatus(): ten per thread. Other multiples of 7 check a
                // status, for example i = 14 expects 4. The rest echo their token, merging
                // standard error when i is even.
                if (i % 100 == 0) {
                    ok = run("/bin/sleep", {"5"}, false, {}, 0.05) == std::nullopt;
                } else if (i % 100 == 50) {
                    ok = runForStatus("/bin/sleep", {"5"}, {}, 0.05) == std::nullopt;
                } else if (i % 7 == 0) {
                    ok = runForStatus("/bin/sh", {"-c", "exit " + std::to_string(i % 5)}, {}, 10) ==
                         i % 5;
                } else {
                    ok = run("/bin/echo", {token}, i % 2 == 0, {{"QUELLIN_RUN", token}}, 10) ==
                         ToolOutput{0, token + "\n"};
                }
                if (!ok)
                    ++failures[static_cast<std::size_t>(t)];
            }
        });
    }
    for (auto& worker : workers)
        worker.join();
    EXPECT_EQ(failures, std::vector<int>(threads, 0));

    // Has to come before the descriptor comparison, so that the background work on timed-out tools
    // has ended its children first.
    EXPECT_TRUE(eventually([] { return childrenOfThisProcess().empty(); }, reaperWaitSeconds))
        << "children left behind: " << childrenOfThisProcess().size();
    EXPECT_EQ(openDescriptorsOfThisProcess(), descriptorsBefore);
}

} // namespace
} // namespace quellin::CommandRunner
