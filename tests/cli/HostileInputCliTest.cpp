// The doravik-check program against hostile surroundings: output that cannot be written,
// a simulation root that is no folder, FIFOs where files belong, a program path that is not
// UTF-8, and tools that will not end.

#include "tests/cli/CliWorkspace.h"
#include "tests/support/ProcessTable.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace quellin::testing;

TEST(DoravikCheckCli, OutputThatCannotBeWrittenFailsTheRun) {
    // The run used to end with status 0 and the script cut short.
    Workspace workspace;
    struct Case {
        const char* redirection;
        const char* err;
    };
    const std::vector<Case> cases{
        {">/dev/full", "doravik-check: cannot write output: No space left on device\n"},
        {">&-", "doravik-check: cannot write output: Bad file descriptor\n"},
    };
    for (const auto& c : cases) {
        for (const auto& arguments : {std::vector<std::string>{"--print-safe-restart"},
                                      {"--print-menu"},
                                      {"--version"},
                                      {"--login-item", "status"}}) {
            SCOPED_TRACE(std::string(c.redirection) + " " + arguments.front());
            const auto outcome = workspace.runWith(arguments, {}, c.redirection);
            EXPECT_EQ(outcome.err, c.err);
            EXPECT_EQ(outcome.status, 1);
        }
    }
}

TEST(DoravikCheckCli, ASimulationRootThatIsNoFolderIsRefused) {
    // A made-up report of a Mac where nothing could be read used to follow, with status 0.
    Workspace workspace;
    const auto file = workspace.root() / "platform.json";
    const auto loop = workspace.root() / "loop";
    fs::create_symlink(loop, loop);
    struct Case {
        std::string root;
        std::string reason;
    };
    const std::vector<Case> cases{
        {(workspace.root() / "missing").string(), "No such file or directory"},
        {file.string(), "Not a directory"},
        {loop.string(), "Too many levels of symbolic links"},
    };
    for (const auto& c : cases) {
        for (const char* flag :
             {"--print-menu", "--print-safe-restart", "--print-key-deposit", "--print-updates"}) {
            SCOPED_TRACE(c.root + " " + flag);
            const auto outcome = workspace.runWith({flag}, {{"QUELLIN_SYSTEM_ROOT", c.root}}, "");
            EXPECT_EQ(outcome.out, "");
            EXPECT_EQ(outcome.err, "doravik-check: QUELLIN_SYSTEM_ROOT names no readable folder: " +
                                       c.root + " (" + c.reason + ")\n");
            EXPECT_EQ(outcome.status, 2);
        }
    }
    const auto real = workspace.runWith({"--version"}, {{"QUELLIN_SYSTEM_ROOT", ""}}, "");
    EXPECT_EQ(real.status, 0) << "an empty variable means the real machine";
}

TEST(DoravikCheckCli, FifosAreNeverWaitedOn) {
    // Each of these used to block the program for good.
    Workspace workspace;
    const auto fifo = [](const fs::path& path) {
        fs::create_directories(path.parent_path());
        fs::remove(path);
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    };
    fifo(workspace.config() / "com.doravik.check.plist");
    const auto menu = workspace.run({"--print-menu"});
    EXPECT_EQ(menu.out, nothingReadableEn) << "the preferences read as nothing stored";
    EXPECT_EQ(menu.status, 0);

    fifo(workspace.root() / "platform.json");
    const auto simulated = workspace.run({"--print-menu"});
    EXPECT_EQ(simulated.out, nothingReadableEn);
    EXPECT_EQ(simulated.status, 0);

    const auto entry = workspace.config() / "autostart" / "com.doravik.check.desktop";
    fifo(entry);
    const auto status = workspace.run({"--login-item", "status"});
    EXPECT_EQ(status.out, "");
    EXPECT_EQ(status.err, "login item: " + entry.string() + " is not a regular file\n");
    EXPECT_EQ(status.status, 1);
}

TEST(DoravikCheckCli, AProgramPathThatIsNotUtf8IsNotRegistered) {
    // The entry used to be written, and reported enabled, although desktops reject it.
    Workspace workspace;
    const auto folder = workspace.root() / "caf\xe9";
    fs::create_directories(folder);
    const auto program = folder / "doravik-check";
    fs::copy_file(DORAVIK_CHECK_PROGRAM, program);
    const auto outcome =
        workspace.runWith({"--login-item", "on"}, {}, "", "en_US.UTF-8", program.string());
    EXPECT_EQ(outcome.out, "");
    EXPECT_TRUE(outcome.err.starts_with(
        "login item: the program's path is not valid UTF-8, which an autostart entry cannot "
        "hold: "))
        << outcome.err;
    EXPECT_EQ(outcome.status, 1);
    EXPECT_FALSE(fs::exists(workspace.config() / "autostart" / "com.doravik.check.desktop"));
}

TEST(DoravikCheckCli, ToolsGivenUpOnDoNotOutliveTheProgram) {
    // The thread that would kill them after their grace time used to end with the program; a
    // child that left the tool's process group was never reached at all.
    Workspace workspace;
    struct Case {
        const char* name;
        const char* tmutil; // the last tool a check runs: the program ends soon after
    };
    const std::vector<Case> cases{
        {"a tool that ignores SIGTERM", "trap '' TERM\nexec sleep 300"},
        {"a child that leaves the group and holds the output",
         "setsid sh -c 'trap \"\" TERM; exec sleep 300' &\nexit 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto tmutil = workspace.root() / "usr/bin/tmutil";
        writeFile(tmutil, std::string("#!/bin/sh\n") + c.tmutil + "\n");
        fs::permissions(tmutil, fs::perms::owner_all);
        const std::string marker = "DORAVIK_CLI_MARK_" + std::to_string(::getpid());
        const auto outcome = workspace.runWith({"--print-menu"}, {{marker, "1"}}, "");
        EXPECT_EQ(outcome.status, 0);
        auto left = quellin::testing::liveProcessesMarked(marker);
        for (int i = 0; i < 100 && !left.empty(); ++i) {
            ::usleep(100'000); // what was killed may take a moment to be gone
            left = quellin::testing::liveProcessesMarked(marker);
        }
        EXPECT_TRUE(left.empty()) << left.size() << " processes left behind";
        for (const pid_t pid : left) {
            ::kill(pid, SIGKILL);
        }
    }
}
