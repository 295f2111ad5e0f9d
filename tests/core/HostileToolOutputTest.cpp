// Tools that print what no tool should: invalid UTF-8, NUL bytes, one enormous line, or
// Windows line ends. A collection must still complete and read them as what they are: no
// facts, or the facts a line-by-line reading can still find.

#include "core/collect/Collector.h"
#include "core/platform/SimulatedSystem.h"
#include "tests/support/SimulatedMac.h"

#include <gtest/gtest.h>

using namespace quellin;
using namespace std::string_literals;
using quellin::testing::SimulatedMac;

namespace {

// Every tool path the collector runs, and the Tailscale app's command.
const std::vector<std::string> toolPaths{
    "/usr/bin/pmset",
    "/usr/bin/fdesetup",
    "/usr/sbin/netstat",
    "/bin/launchctl",
    "/usr/sbin/dseditgroup",
    "/usr/sbin/sysadminctl",
    "/bin/ps",
    "/usr/bin/tmutil",
    "/usr/sbin/scutil",
    "/usr/sbin/softwareupdate",
    "/Applications/Tailscale.app/Contents/MacOS/Tailscale",
};

Collector::Collection collectWhereEveryToolPrints(const std::string& output) {
    SimulatedMac mac;
    mac.platform(R"({"userName": "ann"})");
    for (const auto& path : toolPaths) {
        mac.printingTool(path, output);
    }
    CollectorCaches caches;
    const SimulatedSystem system(mac.root().string());
    return Collector(system, caches).snapshot();
}

} // namespace

TEST(HostileToolOutput, GarbageFromEveryToolLeavesEveryFactUnknown) {
    const std::vector<std::pair<const char*, std::string>> cases{
        {"invalid UTF-8",
         "\xff\xfe\xc0\xaf FileVault is \xed\xa0\x80 On \x80\n\xf8\x88\x80\x80\x80"s},
        {"NUL bytes", "\0\0Running \0= 1\0\n\0{\"BackendState\":\0\"Running\"}"s},
        {"one 10 MB line", std::string(10'000'000, 'x')},
    };
    for (const auto& [name, output] : cases) {
        SCOPED_TRACE(name);
        const auto [facts, identity] = collectWhereEveryToolPrints(output);
        EXPECT_EQ(facts.acSleepMinutes, std::nullopt);
        EXPECT_EQ(facts.autoRestart, std::nullopt);
        EXPECT_FALSE(facts.hasBattery);
        EXPECT_FALSE(facts.sleepDisabled);
        EXPECT_EQ(facts.fileVaultOn, std::nullopt);
        EXPECT_EQ(facts.userHasSecureToken, std::nullopt);
        EXPECT_EQ(facts.authRestartSupported, std::nullopt);
        EXPECT_EQ(facts.sshAllowsUser, std::nullopt);
        EXPECT_TRUE(facts.remoteApps.empty());
        EXPECT_EQ(facts.backupRunning, std::nullopt);
        EXPECT_EQ(facts.pendingUpdates, std::nullopt);
        EXPECT_EQ(facts.tailscale, TailscaleState::notRunning())
            << "no Tailscale process in the list";
        // launchctl answering 0 means the service is loaded, whatever it printed.
        EXPECT_TRUE(facts.screenSharingOn);
        EXPECT_TRUE(facts.remoteLoginOn);
        EXPECT_EQ(identity.userName, "ann");
    }
}

TEST(HostileToolOutput, WindowsLineEndsAreReadLineByLine) {
    SimulatedMac mac;
    mac.platform(R"({"userName": "ann"})");
    mac.printingTool("/usr/bin/pmset",
                     "Battery Power:\r\n sleep 1\r\nAC Power:\r\n sleep 0\r\n autorestart 1\r\n");
    mac.printingTool("/usr/bin/fdesetup", "FileVault is On.\r\n");
    mac.printingTool("/usr/sbin/netstat", "tcp4  0  0  *.22  *.*  LISTEN\r\n");
    mac.printingTool("/bin/launchctl", "", 113);
    mac.printingTool("/bin/ps", "COMM\r\n/Applications/AnyDesk.app/Contents/MacOS/AnyDesk\r\n");
    mac.printingTool("/usr/bin/tmutil", "Backup session status:\r\n{\r\n    Running = 1;\r\n}\r\n");
    mac.printingTool(
        "/usr/sbin/sysadminctl",
        "2026-12-16 10:00:00.000 sysadminctl[123:456] Secure token is ENABLED for user ann\r\n");
    CollectorCaches caches;
    const SimulatedSystem system(mac.root().string());
    const auto facts = Collector(system, caches).collect();

    // Headings end in "\r", not ":", so no section is found; the port's last token is
    // "LISTEN\r"; a process name ends in "\r" and names no known host.
    EXPECT_EQ(facts.acSleepMinutes, std::nullopt);
    EXPECT_FALSE(facts.hasBattery);
    EXPECT_FALSE(facts.remoteLoginOn);
    EXPECT_TRUE(facts.remoteApps.empty());
    // Texts that are searched for anywhere are still found.
    EXPECT_EQ(facts.fileVaultOn, true);
    EXPECT_EQ(facts.backupRunning, true);
    EXPECT_EQ(facts.userHasSecureToken, true);
}
