// The process-table readers the soak and runner tests rely on, read while processes are
// started and reaped beside them: a process that vanishes mid-read is not an error.

#include "tests/support/ProcessTable.h"

#include <atomic>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace quellin::testing {
namespace {

TEST(ProcessTable, ReadsWhileProcessesComeAndGo) {
    std::atomic<bool> done = false;
    std::thread churn([&] {
        char program[] = "/bin/true";
        char* const arguments[] = {program, nullptr};
        while (!done) {
            pid_t pid = 0;
            if (::posix_spawn(&pid, program, nullptr, nullptr, arguments, environ) == 0) {
                ::waitpid(pid, nullptr, 0);
            }
        }
    });
    int scans = 0;
    EXPECT_NO_THROW({
        for (; scans < 300; ++scans) {
            childrenOfThisProcess();
            liveProcessesMarked("QUELLIN_NO_SUCH_MARKER=1");
        }
    });
    done = true;
    churn.join();
    EXPECT_EQ(scans, 300);
}

TEST(ProcessTable, AFileWhoseReadFailsReadsAsEmpty) {
    // Reading this process's memory from address 0 fails after a successful open, as
    // reading the files of a process that exits mid-read does.
    EXPECT_NO_THROW(EXPECT_EQ(readProcessFile("/proc/self/mem"), ""));
}

TEST(ProcessTable, AProcessThatIsGoneReadsAsGone) {
    pid_t pid = 0;
    char program[] = "/bin/true";
    char* const arguments[] = {program, nullptr};
    ASSERT_EQ(::posix_spawn(&pid, program, nullptr, nullptr, arguments, environ), 0);
    ASSERT_EQ(::waitpid(pid, nullptr, 0), pid);
    EXPECT_EQ(processState(pid), std::nullopt);
    EXPECT_TRUE(isDead(pid));
    EXPECT_EQ(readProcessFile("/proc/" + std::to_string(pid) + "/environ"), "");
    EXPECT_TRUE(childrenOfThisProcess().empty());
}

TEST(ProcessTable, SeesItsOwnChildUntilReaped) {
    pid_t pid = 0;
    char program[] = "/bin/sleep";
    char seconds[] = "30";
    char* const arguments[] = {program, seconds, nullptr};
    ASSERT_EQ(::posix_spawn(&pid, program, nullptr, nullptr, arguments, environ), 0);
    EXPECT_EQ(childrenOfThisProcess(), std::vector<pid_t>{pid});
    ASSERT_TRUE(processState(pid).has_value());
    EXPECT_EQ(processState(pid)->parent, ::getpid());
    EXPECT_FALSE(isDead(pid));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    EXPECT_TRUE(childrenOfThisProcess().empty());
}

} // namespace
} // namespace quellin::testing
