// Ending the children of a process on its way out, and the orphans it adopts. Each scenario
// runs in a child of the test process: stopping is for good, and adopting orphans changes
// the process. Built and run both as this system does it and, with the build option
// QUELLIN_PORTABLE_PROCESSES, as a Mac must (no exit descriptor, no child subreaper).

#include "core/platform/ChildReaper.h"

#include "core/platform/CommandRunner.h"
#include "tests/support/ChildScenario.h"
#include "tests/support/Eventually.h"
#include "tests/support/FileContents.h"
#include "tests/support/ProcessTable.h"
#include "tests/support/TemporaryFolder.h"

#include <csignal>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

using namespace quellin;
using namespace quellin::testing;
namespace fs = std::filesystem;

namespace {

// The pid a script wrote into `file`, once it is there; 0 when it never came.
pid_t pidWritten(const fs::path& file) {
    if (!eventually([&] { return fs::exists(file); })) {
        return 0;
    }
    return static_cast<pid_t>(std::stol(readFile(file)));
}

class ChildReaperTest : public ::testing::Test {
  protected:
    std::string script(const std::string& name, const std::string& body) {
        return writeScript(folder.path() / name, "#!/bin/sh\n" + body + "\n", fs::perms::owner_all)
            .string();
    }
    fs::path file(const std::string& name) const { return folder.path() / name; }

    const TemporaryFolder folder{"quellin-reaper"};
};

} // namespace

// Quit and the termination signals must not wait for the check's tools: whatever they do,
// every run in progress ends at once, and nothing is started after.
TEST_F(ChildReaperTest, StopAllEndsEveryRunInProgressAtOnceAndStartsNoMore) {
    struct Case {
        const char* name;
        std::string body; // then it writes its pid to "$1"
        bool statusOnly;
    };
    const std::string started = "echo $$ >\"$1.partial\" && mv \"$1.partial\" \"$1\"\n";
    const Case cases[] = {
        {"a tool that takes its time", started + "exec sleep 300", false},
        {"a tool that ignores the request to end", "trap '' TERM\n" + started + "sleep 300", false},
        {"a tool whose child keeps the output, in a session of its own",
         "setsid sh -c 'echo $$ >\"$0.grand\"; exec sleep 300' \"$1\" &\n" + started + "sleep 300",
         false},
        {"a tool run for its status alone", started + "exec sleep 300", true},
    };
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto tool = script("tool" + std::to_string(++row), c.body);
        const auto pidFile = file("pid" + std::to_string(row));
        const auto later = file("ran-after" + std::to_string(row));
        const auto laterTool = script("later" + std::to_string(row), "touch \"$1\"");
        const int outcome = inChild([&] {
            auto running = std::async(std::launch::async, [&] {
                // Far longer than the scenario may last: only a stop can end these runs.
                return c.statusOnly ? CommandRunner::runForStatus(tool, {pidFile.string()}, {}, 600)
                                          .has_value()
                                    : CommandRunner::run(tool, {pidFile.string()}, false, {}, 600)
                                          .has_value();
            });
            const pid_t toolPid = pidWritten(pidFile);
            if (toolPid == 0) {
                return 10;
            }
            ChildReaper::stopAll();
            if (running.get()) {
                return 11; // a stopped run gives nothing
            }
            if (!eventually([&] { return isDead(toolPid); })) {
                return 12;
            }
            if (CommandRunner::run(laterTool, {later.string()}, false, {}, 5) ||
                CommandRunner::runForStatus(laterTool, {later.string()}, {}, 5)) {
                return 13;
            }
            ChildReaper::endAll();
            return fs::exists(later) ? 14 : 0;
        });
        EXPECT_EQ(outcome, 0) << "10: the tool did not start, 11: the run gave a result, 12: the "
                                 "tool lives on, 13/14: a run started after the stop, 142: a "
                                 "run was waited for instead of stopped";
        // A child in a session of its own is beyond the tool's group; it is the test's to end.
        if (const auto grand = fs::path(pidFile.string() + ".grand"); fs::exists(grand)) {
            ::kill(pidWritten(grand), SIGKILL);
        }
    }
}

// A long-running process that adopts orphans reaps those that end, never a child that its
// starter is waiting for, and ends the rest with itself. Where the system hands orphans to
// launchd (a Mac, or the portable build), there is nothing to adopt: the tool's own group is
// all the process can end.
TEST_F(ChildReaperTest, AdoptedOrphansAreReapedWhenTheyEndAndEndedWithTheProcess) {
    const auto leaver = script("leaver", "setsid sh -c 'echo $$ >\"$0.partial\" && "
                                         "mv \"$0.partial\" \"$0\"; exec sleep 300' \"$1\" "
                                         ">/dev/null 2>&1 &\nexit 0");
    const auto slow = script("slow", "sleep 1\nexit 7");
    const auto ended = file("ended");
    const auto lingering = file("lingering");
    const int outcome = inChild([&] {
        const bool adopts = ChildReaper::adoptOrphans();
        // The first orphan ends while the process runs: it must not stay a zombie.
        if (!CommandRunner::run(leaver, {ended.string()}, false, {}, 20)) {
            return 10;
        }
        const pid_t first = pidWritten(ended);
        if (first == 0) {
            return 11;
        }
        const auto state = processState(first);
        if (!state || (state->parent == ::getpid()) != adopts) {
            return 12; // adopted exactly where the system offers it
        }
        // A tool being run is its starter's to reap: reaping orphans meanwhile leaves it be.
        auto running = std::async(std::launch::async,
                                  [&] { return CommandRunner::run(slow, {}, false, {}, 20); });
        ::kill(first, SIGKILL);
        const bool firstGone = eventually([&] {
            ChildReaper::reapOrphans();
            return !processState(first) || (!adopts && isDead(first));
        });
        if (!firstGone) {
            return 13;
        }
        const auto status = running.get();
        if (!status || status->status != 7) {
            return 14;
        }
        // The second is still running at the end.
        if (!CommandRunner::run(leaver, {lingering.string()}, false, {}, 20)) {
            return 15;
        }
        const pid_t second = pidWritten(lingering);
        ChildReaper::endAll();
        if (adopts != isDead(second)) {
            return 16; // ended with the process exactly where it was adopted
        }
        return childrenOfThisProcess().empty() ? 0 : 17;
    });
    EXPECT_EQ(outcome, 0) << "10/11/15: the tool did not run, 12: adopted where it should not be "
                             "or the other way round, 13: an ended orphan stayed a zombie, 14: "
                             "the running tool was reaped from under its starter, 16: the "
                             "lingering orphan was or was not ended, 17: children left";
    // Where nothing adopts them, the lingering orphan is the test's to end.
    if (fs::exists(lingering)) {
        ::kill(pidWritten(lingering), SIGKILL);
    }
}
