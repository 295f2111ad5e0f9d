/*
 * Checks the two sources of facts about a machine: HostSystem, which asks the real one, and
 * SimulatedSystem, which answers from a folder laid out like a Mac. There, platform.json supplies
 * what a Mac would get from system calls, while tools, property lists and application bundles are
 * files under the root. SimulatedMac builds that folder before the system under test reads it.
 * Input that is missing, mistyped or partial has to end in an absent answer rather than a failure.
 * An environment variable decides which of the two makeSystem returns.
 */
#include "core/base/Files.h"
#include "core/platform/HostSystem.h"
#include "core/platform/SimulatedPlatform.h"
#include "core/platform/SimulatedSystem.h"
#include "tests/support/ChildScenario.h"
#include "tests/support/Eventually.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SimulatedMac.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

using namespace quellin;
using quellin::testing::inChild;
using quellin::testing::SimulatedMac;

TEST(OSVersion, ProductVersionText) {
    // Only the first two numbers count. A minor part that is missing or unreadable becomes 0 and
    // keeps the major, as in "27.x", but an unreadable or negative major gives 0.0 for the whole
    // text.
    const std::vector<std::pair<const char*, OSVersion>> cases{
        {"26.2", {26, 2}}, {"27", {27, 0}}, {"26.2.1", {26, 2}}, {"27.", {27, 0}},
        {"27.x", {27, 0}}, {"", {0, 0}},    {"beta", {0, 0}},    {"-1.2", {0, 0}},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(parseOSVersion(text), expected);
    }
}

TEST(SimulatedSystem, AnswersFromPlatformJsonAndTheRoot) {
    SimulatedMac mac;
    // The unknown type "teleport" is there to show that an interface of a kind not recognised is
    // kept as other. The second en0 entry has no netmask, which has to stay absent.
    mac.platform(R"({
      "userName": "ann",
      "computerName": "Studio",
      "networkPath": { "satisfied": true,
                       "interfaces": [ { "name": "en0", "type": "wifi" }, { "name": "utun3", "type": "teleport" } ] },
      "interfaces": [ { "name": "en0", "address": "192.168.1.20", "netmask": "255.255.255.0" },
                      { "name": "en0", "address": "fe80::1" } ],
      "sysctl": { "hw.optional.arm64": 1 },
      "bootTime": 1765000000.25,
      "volume": { "availableForImportantUsage": 200000000000, "available": 210000000000 }
    })");
    mac.osVersion("26.2");
    // Exits with 3 although it prints normally, so the run below can show that a nonzero status
    // comes back together with the text.
    mac.printingTool("/usr/bin/pmset", "AC Power:\n sleep 0\n", 3);
    mac.file("/Library/Preferences/com.apple.loginwindow.plist",
             "<?xml version=\"1.0\"?><plist "
             "version=\"1.0\"><dict><key>autoLoginUser</key><string>ann</string></dict></plist>");

    const SimulatedSystem system(mac.root().string());
    EXPECT_EQ(system.userName(), "ann");
    EXPECT_EQ(system.computerName(), "Studio");
    EXPECT_EQ(system.networkPath(1.5),
              (NetworkPath{true, {{"en0", InterfaceType::wifi}, {"utun3", InterfaceType::other}}}));
    EXPECT_EQ(system.interfaceAddresses(),
              (std::vector<InterfaceAddress>{{"en0", "192.168.1.20", "255.255.255.0"},
                                             {"en0", "fe80::1", std::nullopt}}));
    EXPECT_EQ(system.sysctlInteger("hw.optional.arm64"), 1);
    // A key not listed in platform.json is absent; it is not looked up on the machine running the
    // test.
    EXPECT_EQ(system.sysctlInteger("kern.osrevision"), std::nullopt);
    // The fraction .25 of a second becomes 250000 microseconds.
    EXPECT_EQ(system.bootTime(), (BootTime{1765000000, 250000}));
    EXPECT_EQ(system.osVersion(), (OSVersion{26, 2}));
    EXPECT_EQ(system.startupVolumeCapacity(), (VolumeCapacity{200000000000, 210000000000}));
    EXPECT_TRUE(system.isExecutableFile("/usr/bin/pmset"));
    EXPECT_FALSE(system.isExecutableFile("/usr/bin/fdesetup"));
    // The file exists but is no program, so existence alone is not enough.
    EXPECT_FALSE(system.isExecutableFile("/Library/Preferences/com.apple.loginwindow.plist"));
    EXPECT_EQ(system.run("/usr/bin/pmset", {"-g", "custom"}, false, {}, 5,
                         CommandRunner::outputLimitBytes),
              (CommandRunner::ToolOutput{3, "AC Power:\n sleep 0\n"}));
    // A tool missing under the root gives nullopt, which differs from a tool that ran and failed.
    EXPECT_EQ(
        system.run("/usr/bin/fdesetup", {"status"}, false, {}, 5, CommandRunner::outputLimitBytes),
        std::nullopt);
    const auto loginWindow =
        system.propertyList("/Library/Preferences/com.apple.loginwindow.plist");
    ASSERT_TRUE(loginWindow.has_value());
    EXPECT_TRUE(loginWindow->contains("autoLoginUser"));
}

TEST(SimulatedSystem, MissingOrMistypedPlatformAnswersAreAbsent) {
    // Each row spoils platform.json in another way. The last one uses numbers of the right type
    // that don't fit: 18446744073709551615 is 2 to the 64th minus 1, beyond a signed 64-bit
    // integer, and 1e300 is no usable time.
    const std::vector<std::pair<const char*, const char*>> cases{
        {"no file", nullptr},
        {"empty file", ""},
        {"not json", "{ nope"},
        {"an array", "[1, 2]"},
        {"wrong types",
         R"({"userName": 7, "computerName": ["x"], "networkPath": "up", "interfaces": {"en0": 1},
                           "sysctl": {"hw.optional.arm64": "1"}, "bootTime": "yesterday",
                           "volume": {"availableForImportantUsage": -1.5, "available": "lots"}})"},
        {"out of range",
         R"({"sysctl": {"hw.optional.arm64": 18446744073709551615}, "bootTime": 1e300})"},
    };
    for (const auto& [name, json] : cases) {
        SCOPED_TRACE(name);
        SimulatedMac mac;
        // A null pointer leaves platform.json out altogether, whereas the empty string writes an
        // empty file.
        if (json != nullptr) {
            mac.platform(json);
        }
        const SimulatedSystem system(mac.root().string());
        // The user name is the one answer here with a fallback, since userName returns a plain
        // string and can't be absent.
        EXPECT_EQ(system.userName(), HostSystem{}.userName()) << "falls back to the real user";
        EXPECT_EQ(system.computerName(), std::nullopt);
        EXPECT_EQ(system.networkPath(1.5), std::nullopt);
        EXPECT_EQ(system.interfaceAddresses(), std::nullopt);
        EXPECT_EQ(system.sysctlInteger("hw.optional.arm64"), std::nullopt);
        EXPECT_EQ(system.bootTime(), std::nullopt);
        // No version file is written on this Mac, so the version is the default one whatever
        // platform.json holds.
        EXPECT_EQ(system.osVersion(), OSVersion{});
        EXPECT_EQ(system.startupVolumeCapacity(), VolumeCapacity{});
    }
}

TEST(SimulatedSystem, PartialEntriesAreSkippedNotFatal) {
    SimulatedMac mac;
    mac.platform(
        R"({"networkPath": {"interfaces": [{"type": "wifi"}, {"name": "en1", "type": "wiredEthernet"}]},
                    "interfaces": [{"name": "en1"}, {"address": "10.0.0.2"}, {"name": "en1", "address": "10.0.0.5", "netmask": 8}]})");
    const SimulatedSystem system(mac.root().string());
    EXPECT_EQ(system.networkPath(1.5),
              (NetworkPath{false, {{"en1", InterfaceType::wiredEthernet}}}));
    EXPECT_EQ(system.interfaceAddresses(),
              (std::vector<InterfaceAddress>{{"en1", "10.0.0.5", std::nullopt}}));
}

TEST(SimulatedPlatform, BootTimeSplitsIntoSecondsAndMicroseconds) {
    // Seconds are rounded down and the rest is kept as microseconds from 0 to 999999. So -1.5
    // becomes -2 seconds plus 500000. For .9999997 the rest rounds to 1000000, which has to carry
    // into the seconds. 1e15 is still accepted and 1.5e15 is refused.
    const std::vector<std::pair<const char*, std::optional<BootTime>>> cases{
        {"1765000000", BootTime{1765000000, 0}},
        {"1765000000.25", BootTime{1765000000, 250000}},
        {"1765000000.9999997", BootTime{1765000001, 0}}, // rounds up into the next second
        {"-1.5", BootTime{-2, 500000}},
        {"1e15", BootTime{1'000'000'000'000'000, 0}},
        {"1.5e15", std::nullopt},
    };
    for (const auto& [seconds, expected] : cases) {
        SCOPED_TRACE(seconds);
        // The number is pasted in as text, so the JSON reader sees exactly the digits of the row.
        EXPECT_EQ(readSimulatedPlatform(std::string(R"({"bootTime": )") + seconds + "}").bootTime,
                  expected);
    }
}

TEST(SimulatedSystem, FifosInTheRootAreNotWaitedOn) {
    // A FIFO as platform.json or as a property list used to block every check for good.
    SimulatedMac mac;
    mac.platform(R"({"computerName": "Studio"})");
    // mkfifo fails on a path that exists and creates no parent folders. That is why the regular
    // file is written first, then removed and replaced by the FIFO.
    const auto fifo = [&](const std::string& path) {
        std::filesystem::remove(mac.root().string() + path);
        return ::mkfifo((mac.root().string() + path).c_str(), 0600) == 0;
    };
    ASSERT_TRUE(fifo("/platform.json"));
    mac.osVersion("26.2");
    ASSERT_TRUE(fifo(systemVersionPlistPath));
    // Opening a FIFO for reading normally waits for a writer, and none comes here. A child process
    // keeps such a hang away from the test run. Its 142 is 128 plus 14, the number of SIGALRM.
    const int outcome = inChild([&] {
        const SimulatedSystem system(mac.root().string());
        return system.computerName() == std::nullopt && system.osVersion() == OSVersion{} ? 0 : 1;
    });
    EXPECT_EQ(outcome, 0) << "1: read something, 142: hung";
}

TEST(MakeSystem, ARootThatIsNoReadableFolderIsReported) {
    SimulatedMac mac;
    const auto root = mac.root().string();
    mac.file("/a-file", "x");
    // The link points to itself, so resolving it fails with a different error than a missing
    // folder does.
    std::filesystem::create_symlink(root + "/loop", root + "/loop");
    struct Case {
        std::optional<std::string> value;
        std::optional<std::string> problem;
    };
    // An unset and an empty variable both mean that no simulated Mac is wanted, so neither is a
    // problem. The other messages name the path and the system's reason, which tells a typo from a
    // plain file or a link loop.
    const std::vector<Case> cases{
        {std::nullopt, std::nullopt},
        {"", std::nullopt},
        {root, std::nullopt},
        {"/nonexistent/doravik-mac",
         "QUELLIN_SYSTEM_ROOT names no readable folder: /nonexistent/doravik-mac (No such file "
         "or directory)"},
        {root + "/a-file",
         "QUELLIN_SYSTEM_ROOT names no readable folder: " + root + "/a-file (Not a directory)"},
        {root + "/loop", "QUELLIN_SYSTEM_ROOT names no readable folder: " + root +
                             "/loop (Too many levels of symbolic links)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.value_or("unset"));
        // Set anew for each row; a null pointer stands for the unset variable, unlike an empty
        // string.
        const quellin::testing::ScopedVariable variable(systemRootVariable,
                                                        c.value ? c.value->c_str() : nullptr);
        EXPECT_EQ(systemRootProblem(), c.problem);
    }
}

TEST(MakeSystem, TheRootVariableChoosesASimulatedMac) {
    SimulatedMac mac;
    mac.platform(R"({"computerName": "Simulated"})");
    {
        // The inner block ends this setting before the empty one below begins, so the two don't
        // overlap.
        const quellin::testing::ScopedVariable root(systemRootVariable, mac.root().c_str());
        EXPECT_EQ(makeSystem()->computerName(), "Simulated");
    }
    const quellin::testing::ScopedVariable empty(systemRootVariable, "");
    // The temporary returned by makeSystem lives until the end of the statement, so the raw
    // pointer is valid for the cast.
    EXPECT_NE(dynamic_cast<HostSystem*>(makeSystem().get()), nullptr);
}

TEST(HostSystem, ReadsTheDefaultRouteAndBootTime) {
    // Rows follow the Linux route table, with addresses in hexadecimal. The default route is the
    // one with destination 00000000, and bit 1 of the flags says that the route is up. eth1 comes
    // first and is up, but leads to a local network, so eth0 has to be chosen.
    const std::string routes =
        "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
        "eth1\t0000A8C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n"
        "eth0\t00000000\t0101A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n";
    EXPECT_EQ(defaultRouteInterface(routes), "eth0");
    EXPECT_EQ(defaultRouteInterface("Iface\tDestination\n"), std::nullopt);
    EXPECT_EQ(
        defaultRouteInterface("Iface\tDestination\tGateway\tFlags\neth0\t00000000\t0\t0000\n"),
        std::nullopt)
        << "a default route that is down";
    // The boot time is found by its line name among other lines, and a value that is no number
    // gives nullopt.
    EXPECT_EQ(bootTimeFromProcStat("cpu  1 2 3\nbtime 1765000000\nprocesses 9\n"), 1765000000);
    EXPECT_EQ(bootTimeFromProcStat("btime soon\n"), std::nullopt);

    // On any Linux machine the live calls answer without failing.
    const HostSystem host;
    EXPECT_FALSE(host.userName().empty());
    EXPECT_TRUE(host.interfaceAddresses().has_value());
    EXPECT_TRUE(host.bootTime().has_value());
    EXPECT_TRUE(host.startupVolumeCapacity().available.has_value());
    EXPECT_TRUE(host.isExecutableFile("/bin/sh"));
    SimulatedMac folder;
    // An ordinary file without execute permission, to contrast with the shell above.
    folder.file("/plain.txt", "not a program");
    EXPECT_FALSE(host.isExecutableFile((folder.root() / "plain.txt").string()));
}

namespace {

// An application bundle on the simulated Mac whose executable, when opened, writes its
// bundle's name into `log` (a file outside the Mac).
void application(const SimulatedMac& mac, const std::string& bundle, const std::string& identifier,
                 const std::filesystem::path& log) {
    // The executable's name contains a space, so the path has to pass through starting it as one
    // piece.
    mac.file(bundle + "/Contents/Info.plist",
             "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
             "<key>CFBundleIdentifier</key><string>" +
                 identifier +
                 "</string><key>CFBundleExecutable</key><string>Run Me</string></dict></plist>");
    // Appends rather than overwrites, so a bundle started twice would leave two lines in the log.
    mac.tool(bundle + "/Contents/MacOS/Run Me", "echo '" + bundle + "' >>'" + log.string() + "'");
}

} // namespace

TEST(SimulatedSystem, FindsApplicationsByBundleIdentifier) {
    SimulatedMac mac;
    const auto log = mac.root() / "opened.log";
    application(mac, "/Applications/Tailscale.app", "io.tailscale.ipn.macsys", log);
    application(mac, "/Applications/Utilities/Tool.app", "com.example.tool", log);
    application(mac, "/Users/ann/Applications/Tailscale.app", "io.tailscale.ipn.macos", log);
    application(mac, "/Users/bob/Applications/Copy.app", "io.tailscale.ipn.macos", log);
    application(mac, "/Library/Elsewhere.app", "com.example.elsewhere", log);
    // A bundle without an Info.plist has no identifier to compare; it must not stop the search for
    // the others.
    mac.file("/Applications/Broken.app/Contents/MacOS/Broken", "no Info.plist");
    const SimulatedSystem system(mac.root().string());

    // Paths come back as seen from inside the Mac, without the root folder in front. Two users
    // have a bundle with the identifier ending in ipn.macos, and ann's is expected rather than
    // bob's. Identifiers are compared with case, and an empty one matches nothing.
    const std::vector<std::pair<const char*, std::optional<std::string>>> cases{
        {"io.tailscale.ipn.macsys", "/Applications/Tailscale.app"},
        {"com.example.tool", "/Applications/Utilities/Tool.app"},
        {"io.tailscale.ipn.macos", "/Users/ann/Applications/Tailscale.app"},
        {"com.example.elsewhere", std::nullopt}, // not in an Applications folder
        {"IO.TAILSCALE.IPN.MACSYS", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [identifier, path] : cases) {
        SCOPED_TRACE(identifier);
        EXPECT_EQ(system.applicationPath(identifier), path);
    }
}

TEST(SimulatedSystem, OpensAnApplicationByStartingItsExecutable) {
    SimulatedMac mac;
    const auto log = mac.root() / "opened.log";
    application(mac, "/Applications/Tailscale.app", "io.tailscale.ipn.macsys", log);
    // Has an Info.plist but no executable named in it, so there is nothing to start.
    mac.file("/Applications/Empty.app/Contents/Info.plist",
             "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict/></plist>");
    const SimulatedSystem system(mac.root().string());

    // Here nullopt means success; otherwise the result is the message to show.
    EXPECT_EQ(system.openApplication("/Applications/Tailscale.app"), std::nullopt);
    const std::string opened = "/Applications/Tailscale.app\n";
    // The application runs as its own process and may write its line only after openApplication
    // has returned, so the log is polled.
    quellin::testing::eventually([&] { return readWholeFile(log.string()) == opened; });
    // Compared once more after the wait, so that a failure shows what the log really held.
    EXPECT_EQ(readWholeFile(log.string()), opened);

    EXPECT_EQ(system.openApplication("/Applications/Empty.app"),
              "/Applications/Empty.app is not an application bundle with an executable");
    // A bundle that doesn't exist gets the same message as one without an executable.
    EXPECT_EQ(system.openApplication("/Applications/Missing.app"),
              "/Applications/Missing.app is not an application bundle with an executable");
}

TEST(SimulatedSystem, RunsToolsForTheirStatusInsideTheRoot) {
    SimulatedMac mac;
    // The script exits with 3 only if it got the argument up and the variable set to 1; otherwise
    // the failed test makes it exit with 1. A status of 3 therefore proves that both arrived.
    mac.tool("/opt/homebrew/bin/tailscale", "[ \"$1 $TAILSCALE_BE_CLI\" = 'up 1' ] && exit 3");
    const SimulatedSystem system(mac.root().string());
    EXPECT_EQ(
        system.runForStatus("/opt/homebrew/bin/tailscale", {"up"}, {{"TAILSCALE_BE_CLI", "1"}}, 10),
        3);
    // No tool exists at this path under the root, so there is no status to return, not even a
    // failing one.
    EXPECT_EQ(system.runForStatus("/usr/local/bin/tailscale", {"up"}, {}, 10), std::nullopt);
}

TEST(HostSystem, HasNoApplicationBundles) {
    const HostSystem host;
    // The real system finds no bundle for an identifier that the simulated Mac above does find,
    // and opening one fails with its own message instead of the one for a broken bundle.
    EXPECT_EQ(host.applicationPath("io.tailscale.ipn.macsys"), std::nullopt);
    EXPECT_EQ(host.openApplication("/Applications/Tailscale.app"),
              "/Applications/Tailscale.app: there are no application bundles to open on this "
              "system");
}
