/*
 * Runs Collector against simulated Macs made of scripted tools, preference files and platform
 * values, and compares the facts it returns with a table or a fixed list. The table-driven tests
 * build a fresh SimulatedMac for each row, so nothing planted for one row is left over for the
 * next, while the others plant their tools in the fixture's mac and call its snapshot(). A tool or
 * file that is not planted counts as missing, and that is how the rows holding nothing work. Tests
 * that care about the runs themselves wrap the machine in a RecordingSystem. The last test reads
 * the real computer and is built on Linux only.
 */
#include "core/collect/Collector.h"

#include "core/platform/HostSystem.h"
#include "tests/core/CollectorFixture.h"

#include <gtest/gtest.h>

using namespace quellin;
using namespace quellin::testing;

namespace {

class CollectorTest : public CollectorFixture {};

// In the notebook row the battery section comes first, with sleep 1 and autorestart 0. A reader
// that took the first match in the whole output would give 1 and false instead of 10 and true.
TEST_F(CollectorTest, PowerSettingsComeFromTheMainsSection) {
    struct Case {
        const char* name;
        std::optional<std::string> custom; // pmset -g custom; nothing: the tool is missing
        // Zero is a real setting here, as in the desktop row, so a value that cannot be read has
        // to stay absent and must not turn into 0.
        std::optional<int> sleepMinutes;
        std::optional<bool> autoRestart;
        std::optional<bool> startsWhenPowered;
        // Follows from the battery section, not from the mains values: the row with an empty mains
        // section has none of those and still expects true.
        bool hasBattery;
    };
    // The remark in parentheses after "sleep 10" must not keep the 10 from being read, while
    // "sleep never" gives nothing. For the switches a number other than 1 is off, so autorestart 2
    // becomes false.
    const std::vector<Case> cases{
        {"notebook",
         "Battery Power:\n sleep 1\n autorestart 0\nAC Power:\n sleep 10 (sleep prevented by "
         "backupd)\n"
         " autorestart 1\n autorestartatconnect 0\n",
         10, true, false, true},
        {"desktop in use", "Currently in use:\n sleep 0\n autorestartatconnect 1\n", 0,
         std::nullopt, true, false},
        {"sleep is not a number", "AC Power:\n sleep never\n autorestart 2\n", std::nullopt, false,
         std::nullopt, false},
        {"empty mains section", "AC Power:\nBattery Power:\n sleep 1\n", std::nullopt, std::nullopt,
         std::nullopt, true},
        {"no known section", "Sleep settings:\n sleep 5\n", std::nullopt, std::nullopt,
         std::nullopt, false},
        {"tool missing", std::nullopt, std::nullopt, std::nullopt, std::nullopt, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        SimulatedMac fresh;
        fresh.platform(wifiMac);
        if (row.custom) {
            // The arguments are part of the answer because Collector also runs pmset with a plain
            // -g, which feeds sleepDisabled.
            answeringTool(fresh, "/usr/bin/pmset", "-g custom", *row.custom);
        }
        RecordingSystem recording(fresh);
        const auto facts = Collector(recording, caches, clock.clock()).collect();
        EXPECT_EQ(facts.acSleepMinutes, row.sleepMinutes);
        EXPECT_EQ(facts.autoRestart, row.autoRestart);
        EXPECT_EQ(facts.startsWhenPowered, row.startsWhenPowered);
        EXPECT_EQ(facts.hasBattery, row.hasBattery);
    }
}

TEST_F(CollectorTest, SleepDisabledComesFromTheLiveSettings) {
    // Each argument list gets its own output: SleepDisabled stands only in the answer to -g, and
    // the mains section only in the answer to -g custom. Both facts can be right only if Collector
    // makes both runs and keeps them apart. The doubled backslashes reach the shell as escapes,
    // which printf turns into tabs and line breaks.
    mac.tool("/usr/bin/pmset",
             "case \"$*\" in\n"
             "'-g custom') printf 'AC Power:\\n sleep 0\\n' ;;\n"
             "'-g') printf 'System-wide power settings:\\n SleepDisabled\\t\\t1\\n' ;;\n"
             "esac");
    const auto facts = snapshot().facts;
    EXPECT_TRUE(facts.sleepDisabled);
    // An absent optional does not equal 0, so this fails if the mains section was not read.
    EXPECT_EQ(facts.acSleepMinutes, 0);
}

// Only a clear "On" leads to the sysadminctl run; an unreadable or missing status skips it just as
// "Off" does.
TEST_F(CollectorTest, FileVaultOffSkipsTheSecureTokenRun) {
    struct Case {
        const char* name;
        std::optional<std::string> status;
        std::optional<bool> fileVaultOn;
        // The tool is planted in every row, so a count of 0 shows that Collector chose not to run
        // it, not that it was missing.
        std::size_t sysadminctlRuns;
        std::optional<bool> token;
    };
    const std::vector<Case> cases{
        {"on", "FileVault is On.\n", true, 1, true},
        {"off", "FileVault is Off.\n", false, 0, std::nullopt},
        {"unreadable", "Error: try again\n", std::nullopt, 0, std::nullopt},
        {"fdesetup missing", std::nullopt, std::nullopt, 0, std::nullopt},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        SimulatedMac fresh;
        fresh.platform(wifiMac);
        if (row.status) {
            answeringTool(fresh, "/usr/bin/fdesetup", "status", *row.status);
        }
        // The answer goes to standard error, as sysadminctl writes it.
        fresh.tool("/usr/sbin/sysadminctl", "[ \"$*\" = '-secureTokenStatus ann' ] || exit 64\n"
                                            "echo '2026-12-16 09:41:07.118 sysadminctl[2315:40211] "
                                            "Secure token is ENABLED for user ann' >&2");
        // The script above exits with 64 unless it is called with exactly "-secureTokenStatus
        // ann", so a true token in the first row also proves the argument and the user name.
        RecordingSystem recording(fresh);
        const auto facts = Collector(recording, caches, clock.clock()).collect();
        EXPECT_EQ(facts.fileVaultOn, row.fileVaultOn);
        EXPECT_EQ(recording.count("/usr/sbin/sysadminctl"), row.sysadminctlRuns);
        EXPECT_EQ(facts.userHasSecureToken, row.token);
    }
}

// Text that is neither answer, such as "true false", has to arrive as absent, like a missing tool,
// and not as false.
TEST_F(CollectorTest, AuthenticatedRestartAnswerReachesTheFacts) {
    // How the answer is read is FileVaultParser's; here it only has to arrive.
    const std::vector<std::pair<std::optional<std::string>, std::optional<bool>>> cases{
        {"true\n", true},
        {"false\n", false},
        {"true false\n", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& [output, expected] : cases) {
        // These rows have no name, so the output itself labels a failure.
        SCOPED_TRACE(output.value_or("(tool missing)"));
        SimulatedMac fresh;
        fresh.platform(wifiMac);
        if (output) {
            answeringTool(fresh, "/usr/bin/fdesetup", "supportsauthrestart", *output);
        }
        RecordingSystem recording(fresh);
        EXPECT_EQ(Collector(recording, caches, clock.clock()).collect().authRestartSupported,
                  expected);
    }
}

TEST_F(CollectorTest, SystemPropertyLists) {
    struct Case {
        const char* name;
        std::optional<std::string> loginWindow;
        std::optional<std::string> softwareUpdate;
        // Three outcomes: true when the file has the autoLoginUser key, false when the file can be
        // read but lacks it, and absent when there is no readable file.
        std::optional<bool> autoLoginSet;
        // Booleans, integers and reals all count, so integer 0 is false and real 1.0 is true. The
        // string "1" is not a number and gives nothing. Unlike autoLoginSet, a missing key also
        // leaves this absent.
        std::optional<bool> autoInstall;
    };
    const std::vector<Case> cases{
        {"user set, boolean", plist("<key>autoLoginUser</key><string>ann</string>"),
         plist("<key>AutomaticallyInstallMacOSUpdates</key><true/>"), true, true},
        {"any value counts, integer zero", plist("<key>autoLoginUser</key><string></string>"),
         plist("<key>AutomaticallyInstallMacOSUpdates</key><integer>0</integer>"), true, false},
        {"no user, real number", plist("<key>lastUserName</key><string>ann</string>"),
         plist("<key>AutomaticallyInstallMacOSUpdates</key><real>1.0</real>"), false, true},
        {"not a number", plist(""),
         plist("<key>AutomaticallyInstallMacOSUpdates</key><string>1</string>"), false,
         std::nullopt},
        {"key missing", plist(""), plist("<key>AutomaticDownload</key><true/>"), false,
         std::nullopt},
        {"unreadable files", "not a property list", "<plist><dict>", std::nullopt, std::nullopt},
        {"files missing", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        SimulatedMac fresh;
        fresh.platform(wifiMac);
        if (row.loginWindow) {
            fresh.file("/Library/Preferences/com.apple.loginwindow.plist", *row.loginWindow);
        }
        if (row.softwareUpdate) {
            fresh.file("/Library/Preferences/com.apple.SoftwareUpdate.plist", *row.softwareUpdate);
        }
        // No test of the runs is needed here, so the simulated system is used without a recorder.
        const SimulatedSystem simulated(fresh.root().string());
        const auto facts = Collector(simulated, caches, clock.clock()).collect();
        EXPECT_EQ(facts.autoLoginSet, row.autoLoginSet);
        EXPECT_EQ(facts.autoInstallOSUpdates, row.autoInstall);
    }
}

// Either source is enough by itself: launchctl finding the service, or netstat listing a listening
// port. With neither tool both services read as off, not as unknown.
TEST_F(CollectorTest, SharingServicesFromLaunchdAndListeningPorts) {
    struct Case {
        const char* name;
        bool launchctl;
        bool netstat;
        bool screenSharing;
        bool remoteLogin;
    };
    // launchctl knows Screen Sharing only; netstat lists port 22 only.
    const std::vector<Case> cases{
        {"both tools", true, true, true, true},
        {"launchctl only", true, false, true, false},
        {"netstat only", false, true, false, true},
        {"neither", false, false, false, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        SimulatedMac fresh;
        fresh.platform(wifiMac);
        if (row.launchctl) {
            // Any other service name ends with 113, including the com.openssh.sshd query, so the
            // "launchctl only" row expects remote login to be off.
            fresh.tool("/bin/launchctl",
                       "[ \"$*\" = 'print system/com.apple.screensharing' ] && exit 0\n"
                       "echo 'Could not find service' >&2\nexit 113");
        }
        if (row.netstat) {
            // The port 5900 line is an established connection, not a listener. It must not count,
            // which is why the "netstat only" row expects Screen Sharing to be off.
            answeringTool(
                fresh, "/usr/sbin/netstat", "-anp tcp",
                "Active Internet connections (including servers)\n"
                "Proto Recv-Q Send-Q  Local Address          Foreign Address        (state)\n"
                "tcp4       0      0  *.22                   *.*                    LISTEN\n"
                "tcp4       0      0  192.168.1.20.5900      192.168.1.9.50000      ESTABLISHED\n");
        }
        const SimulatedSystem simulated(fresh.root().string());
        const auto facts = Collector(simulated, caches, clock.clock()).collect();
        EXPECT_EQ(facts.screenSharingOn, row.screenSharing);
        EXPECT_EQ(facts.remoteLoginOn, row.remoteLogin);
    }
}

// Pins the runs in their exact order, so adding, dropping or moving a tool run in Collector means
// changing the list here too.
TEST_F(CollectorTest, ToolsGetTheirArgumentsUserAndLimits) {
    // The runs are read only after this call, since it is what makes Collector run the tools.
    const auto facts = snapshot().facts;
    EXPECT_TRUE(facts.remoteApps.empty());
    const auto& runs = system->runs;
    // sysadminctl does not appear because fdesetup gives no status on this machine, and without
    // "On" the token is not asked for.
    const std::vector<std::pair<std::string, std::vector<std::string>>> expected{
        {"/usr/bin/pmset", {"-g", "custom"}},
        {"/usr/bin/pmset", {"-g"}},
        {"/usr/bin/fdesetup", {"status"}},
        {"/usr/sbin/netstat", {"-anp", "tcp"}},
        {"/bin/launchctl", {"print", "system/com.apple.screensharing"}},
        {"/bin/launchctl", {"print", "system/com.openssh.sshd"}},
        {"/usr/sbin/dseditgroup", {"-o", "checkmember", "-m", "ann", "com.apple.access_ssh"}},
        {"/usr/bin/fdesetup", {"supportsauthrestart"}},
        {"/bin/ps", {"-axo", "comm"}},
        {"/usr/sbin/softwareupdate", {"--list", "--no-scan"}},
        {"/usr/bin/tmutil", {"status"}},
    };
    // Has to stop the test on a mismatch, because the loop indexes expected by the length of runs
    // and could otherwise read past its end.
    ASSERT_EQ(runs.size(), expected.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(runs[i].path, expected[i].first);
        EXPECT_EQ(runs[i].arguments, expected[i].second);
        EXPECT_TRUE(runs[i].environment.empty());
        // Only the update listing takes in standard error and gets 8 seconds instead of 5.
        // sysadminctl also answers on standard error but does not run here, so a setup that made
        // it run would need its own case.
        const bool isUpdateListing = runs[i].path == "/usr/sbin/softwareupdate";
        EXPECT_EQ(runs[i].includeStandardError, isUpdateListing);
        EXPECT_EQ(runs[i].timeoutSeconds, isUpdateListing ? 8 : 5);
    }
}

TEST_F(CollectorTest, ToolAnswersBecomeTheirFacts) {
    answeringTool(mac, "/usr/sbin/dseditgroup", "-o checkmember -m ann com.apple.access_ssh",
                  "no ann is NOT a member of com.apple.access_ssh\n");
    // The second path contains spaces, and its program is called JumpConnect. The expected "Jump
    // Desktop Connect" is therefore the name of the .app bundle, not of the process, and launchd,
    // which has no bundle, adds nothing.
    answeringTool(mac, "/bin/ps", "-axo comm",
                  "COMM\n/sbin/launchd\n/Applications/AnyDesk.app/Contents/MacOS/AnyDesk\n"
                  "/Applications/Jump Desktop Connect.app/Contents/MacOS/JumpConnect\n");
    answeringTool(mac, "/usr/bin/tmutil", "status",
                  "Backup session status:\n{\n    Running = 1;\n}\n");
    const auto facts = snapshot().facts;
    // Compared with false because EXPECT_FALSE would also pass for an absent optional.
    EXPECT_EQ(facts.sshAllowsUser, false);
    EXPECT_EQ(facts.remoteApps, (std::vector<std::string>{"AnyDesk", "Jump Desktop Connect"}));
    EXPECT_EQ(facts.backupRunning, true);
}

TEST_F(CollectorTest, MissingToolsLeaveTheirFactsAbsentOrAtDefaults) {
    // snapshot() gives the facts together with the identity, whereas collect() gives the facts
    // alone.
    const auto [facts, identity] = snapshot();
    EXPECT_FALSE(facts.hasBattery);
    EXPECT_FALSE(facts.sleepDisabled);
    EXPECT_EQ(facts.fileVaultOn, std::nullopt);
    EXPECT_EQ(facts.sshAllowsUser, std::nullopt);
    EXPECT_EQ(facts.authRestartSupported, std::nullopt);
    EXPECT_EQ(facts.backupRunning, std::nullopt);
    EXPECT_EQ(facts.pendingUpdates, std::nullopt);
    EXPECT_TRUE(facts.tailscale.isNotInstalled());
    EXPECT_EQ(facts.homeRelayFound, std::nullopt);
    EXPECT_FALSE(facts.screenSharingOn);
    EXPECT_FALSE(facts.remoteLoginOn);
    EXPECT_FALSE(facts.otherWayIn);
    EXPECT_EQ(facts.notedCardAddress, std::nullopt);
    // The identity is complete although the tools are missing. The address lies in the network
    // beside it, since the first 24 bits of both are 192.168.1.
    EXPECT_EQ(identity, (LocalIdentity{"ann", "Studio", "192.168.1.20", "192.168.1.0/24"}));
}

TEST_F(CollectorTest, PlatformValues) {
    struct Case {
        const char* name;
        // Members of a JSON object without its braces. The text is put after a comma, so it must
        // not be empty, and the "nothing" row therefore passes an empty sysctl object.
        const char* members;
        bool appleSilicon;
        // The important-usage figure wins when it is above zero, so 200 beats 100, and 0 falls
        // back to 100. The plain figure is taken as it is, even when it is 0.
        std::optional<std::int64_t> diskFree;
        // 0.5 and -5 are not accepted as boot times and leave the fact absent.
        std::optional<double> bootedAt;
    };
    const std::vector<Case> cases{
        {"everything", R"("sysctl": {"hw.optional.arm64": 1}, "bootTime": 1765000000.25,
                          "volume": {"availableForImportantUsage": 200, "available": 100})",
         true, 200, 1765000000.25},
        {"important usage zero falls back", R"("sysctl": {"hw.optional.arm64": 0}, "bootTime": 0.5,
                          "volume": {"availableForImportantUsage": 0, "available": 100})",
         false, 100, std::nullopt},
        {"only the plain capacity, even zero",
         R"("sysctl": {"hw.optional.arm64": 2}, "bootTime": -5,
                          "volume": {"available": 0})",
         false, 0, std::nullopt},
        {"boot time beyond the clock's range saturates", R"("bootTime": 1e14)", false, std::nullopt,
         1e14},
        {"nothing", R"("sysctl": {})", false, std::nullopt, std::nullopt},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        SimulatedMac fresh;
        fresh.platform(std::string(R"({"userName": "ann", )") + row.members + "}");
        fresh.osVersion("26.2");
        const SimulatedSystem simulated(fresh.root().string());
        const auto facts = Collector(simulated, caches, clock.clock()).collect();
        EXPECT_EQ(facts.isAppleSilicon, row.appleSilicon);
        EXPECT_EQ(facts.diskFreeBytes, row.diskFree);
        // Both sides have to saturate at the same point. A clock counting 64-bit nanoseconds ends
        // near 9.2e9 seconds and one counting microseconds near 9.2e12, so 1e14 is beyond either.
        EXPECT_EQ(facts.bootedAt,
                  row.bootedAt ? std::optional(timeFromUnixSeconds(*row.bootedAt)) : std::nullopt);
        EXPECT_EQ(facts.osMajor, 26);
        EXPECT_EQ(facts.osMinor, 2);
    }
}

#ifdef __linux__
// Uses the real machine instead of the fixture, so values that differ between computers are
// compared with what host reports or checked only for being there.
TEST(CollectorOnThisMachine, CompletesAndLeavesWhatItCannotReadAbsent) {
    const HostSystem host;
    CollectorCaches caches;
    const auto [facts, identity] = Collector(host, caches).snapshot();
    // This is a Linux computer: it is read as one, and the macOS-only facts stay absent.
    ASSERT_TRUE(facts.linuxFacts.has_value());
    EXPECT_EQ(facts.fileVaultOn, std::nullopt);
    EXPECT_EQ(facts.autoLoginSet, std::nullopt);
    EXPECT_EQ(facts.autoInstallOSUpdates, std::nullopt);
    EXPECT_EQ(facts.authRestartSupported, std::nullopt);
    EXPECT_EQ(facts.userHasSecureToken, std::nullopt);
    EXPECT_EQ(facts.backupRunning, std::nullopt);
    EXPECT_EQ(facts.pendingUpdates, std::nullopt);
    EXPECT_EQ(facts.osMajor, host.osVersion().major);
    // What Linux does answer is taken.
    EXPECT_EQ(identity.userName, host.userName());
    EXPECT_TRUE(facts.bootedAt.has_value());
    EXPECT_TRUE(facts.diskFreeBytes.has_value());
}
#endif

} // namespace
