#include "core/Collector.h"

#include "tests/core/CollectorFixture.h"

#include "core/platform/HostSystem.h"

#include <gtest/gtest.h>

using namespace quellin;
using namespace quellin::testing;

namespace {

constexpr const char* wifiMac = R"({
  "userName": "ann",
  "computerName": "Studio",
  "networkPath": { "satisfied": true, "interfaces": [ { "name": "en0", "type": "wifi" } ] },
  "interfaces": [ { "name": "en0", "address": "192.168.1.20", "netmask": "255.255.255.0" } ]
})";

class CollectorTest : public ::testing::Test {
  protected:
    CollectorTest() { mac.platform(wifiMac); }

    Collector::Collection snapshot() {
        system.emplace(mac);
        return Collector(*system, caches, clock.clock()).snapshot();
    }

    SimulatedMac mac;
    std::optional<RecordingSystem> system;
    CollectorCaches caches;
    MovedClock clock;
};

TEST_F(CollectorTest, PowerSettingsComeFromTheMainsSection) {
    struct Case {
        const char* name;
        std::optional<std::string> custom; // pmset -g custom; nothing: the tool is missing
        std::optional<int> sleepMinutes;
        std::optional<bool> autoRestart;
        std::optional<bool> startsWhenPowered;
        bool hasBattery;
    };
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
    mac.tool("/usr/bin/pmset",
             "case \"$*\" in\n"
             "'-g custom') printf 'AC Power:\\n sleep 0\\n' ;;\n"
             "'-g') printf 'System-wide power settings:\\n SleepDisabled\\t\\t1\\n' ;;\n"
             "esac");
    const auto facts = snapshot().facts;
    EXPECT_TRUE(facts.sleepDisabled);
    EXPECT_EQ(facts.acSleepMinutes, 0);
}

TEST_F(CollectorTest, FileVaultOffSkipsTheSecureTokenRun) {
    struct Case {
        const char* name;
        std::optional<std::string> status;
        std::optional<bool> fileVaultOn;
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
        RecordingSystem recording(fresh);
        const auto facts = Collector(recording, caches, clock.clock()).collect();
        EXPECT_EQ(facts.fileVaultOn, row.fileVaultOn);
        EXPECT_EQ(recording.count("/usr/sbin/sysadminctl"), row.sysadminctlRuns);
        EXPECT_EQ(facts.userHasSecureToken, row.token);
    }
}

TEST_F(CollectorTest, AuthenticatedRestartAnswerIsTrimmedAndLowerCased) {
    const std::vector<std::pair<std::optional<std::string>, std::optional<bool>>> cases{
        {"true\n", true},
        {"  TRUE \r\n", true},
        {"false\n", false},
        {"\tFalse", false},
        {"true false\n", std::nullopt},
        {"", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& [output, expected] : cases) {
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
        std::optional<bool> autoLoginSet;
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
        const SimulatedSystem simulated(fresh.root().string());
        const auto facts = Collector(simulated, caches, clock.clock()).collect();
        EXPECT_EQ(facts.autoLoginSet, row.autoLoginSet);
        EXPECT_EQ(facts.autoInstallOSUpdates, row.autoInstall);
    }
}

TEST_F(CollectorTest, LocalInterfacesPreferTheInterfaceInUse) {
    struct Case {
        const char* name;
        const char* networkPath; // the platform.json member, or "" for none in time
        std::optional<bool> networkUp;
        std::optional<bool> wired;
        std::optional<std::string> address;
        std::optional<std::string> subnet;
    };
    // en1 (wired, 10.0.0.5/8) is listed before en0 (Wi-Fi, 192.168.1.20/24).
    const std::vector<Case> cases{
        {"Wi-Fi first on the path", R"("networkPath": {"satisfied": true, "interfaces": [
             {"name": "utun3", "type": "other"}, {"name": "en0", "type": "wifi"}, {"name": "en1", "type": "wiredEthernet"}]},)",
         true, false, "192.168.1.20", "192.168.1.0/24"},
        {"wired first on the path", R"("networkPath": {"satisfied": true, "interfaces": [
             {"name": "en1", "type": "wiredEthernet"}, {"name": "en0", "type": "wifi"}]},)",
         true, true, "10.0.0.5", "10.0.0.0/8"},
        {"unsatisfied path with only a cellular link",
         R"("networkPath": {"satisfied": false, "interfaces": [
             {"name": "pdp_ip0", "type": "cellular"}]},)",
         false, std::nullopt, "10.0.0.5", "10.0.0.0/8"},
        {"no path in time", "", std::nullopt, std::nullopt, "10.0.0.5", "10.0.0.0/8"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        SimulatedMac fresh;
        fresh.platform(std::string("{") + row.networkPath + R"(
          "userName": "ann",
          "interfaces": [
            {"name": "lo0", "address": "127.0.0.1", "netmask": "255.0.0.0"},
            {"name": "en1", "address": "169.254.10.2", "netmask": "255.255.0.0"},
            {"name": "en1", "address": "10.0.0.5", "netmask": "255.0.0.0"},
            {"name": "en0", "address": "fe80::1%en0"},
            {"name": "en0", "address": "192.168.1.20", "netmask": "255.255.255.0"},
            {"name": "utun3", "address": "100.101.102.103", "netmask": "255.255.255.255"}
          ]})");
        const SimulatedSystem simulated(fresh.root().string());
        const auto [facts, identity] = Collector(simulated, caches, clock.clock()).snapshot();
        EXPECT_EQ(facts.networkUp, row.networkUp);
        EXPECT_EQ(facts.wiredNetwork, row.wired);
        EXPECT_EQ(facts.localAddress, row.address);
        EXPECT_EQ(identity.address, row.address);
        EXPECT_EQ(identity.subnet, row.subnet);
    }
}

TEST(CollectorLocalInterfaces, KeepsUsableIPv4AddressesAndMovesThePreferredFirst) {
    const std::vector<InterfaceAddress> addresses{
        {"en1", "10.0.0.5", "255.0.0.0"},
        {"lo0", "127.0.0.1", "255.0.0.0"},
        {"en0", "192.168.1.20", "255.255.255.0"},
        {"bridge0", "172.16.0.1", std::nullopt},
        {"en0", "192.168.1.21", "not a mask"},
        {"utun3", "100.64.0.7", "255.255.255.255"},
        {"en0", "2001:db8::5", "ffff:ffff:ffff:ffff::"},
    };
    using Interface = Collector::LocalInterface;
    EXPECT_EQ(Collector::localInterfaces(addresses, "en0"),
              (std::vector<Interface>{{"en0", 0xC0A80114, 24},
                                      {"en0", 0xC0A80115, 0},
                                      {"en1", 0x0A000005, 8},
                                      {"bridge0", 0xAC100001, 0}}));
    EXPECT_EQ(Collector::localInterfaces(addresses, std::nullopt).front(),
              (Interface{"en1", 0x0A000005, 8}));
    EXPECT_EQ(Collector::localInterfaces(addresses, "en7").front(),
              (Interface{"en1", 0x0A000005, 8}));
}

TEST(CollectorLocalInterfaces, IPv6PrefixesLeaveOutLoopbackLinkLocalAndTailscale) {
    const std::vector<InterfaceAddress> addresses{
        {"lo0", "::1", std::nullopt},
        {"lo0", "fe80::1%lo0", std::nullopt},
        {"en0", "febf::7", std::nullopt},
        {"en0", "fec0::7", std::nullopt},
        {"en0", "2001:db8:4a1:7c00:10e3:9f2a:6b41:c207", std::nullopt},
        {"en0", "2001:db8:4a1:7c00::99", std::nullopt},
        {"utun4", "fd7a:115c:a1e0::e901:660a", std::nullopt},
        {"utun5", "fd7a:115c:a1e1::1", std::nullopt},
        {"en0", "192.168.1.20", "255.255.255.0"},
        {"en0", "::2", std::nullopt},
    };
    EXPECT_EQ(Collector::localIPv6Prefixes(addresses),
              (std::set<std::string>{"0000000000000000", "20010db804a17c00", "fd7a115ca1e10000",
                                     "fec0000000000000"}));
}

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
            fresh.tool("/bin/launchctl",
                       "[ \"$*\" = 'print system/com.apple.screensharing' ] && exit 0\n"
                       "echo 'Could not find service' >&2\nexit 113");
        }
        if (row.netstat) {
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

TEST_F(CollectorTest, ToolsGetTheirArgumentsUserAndLimits) {
    const auto facts = snapshot().facts;
    EXPECT_TRUE(facts.remoteApps.empty());
    const auto& runs = system->runs;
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
    ASSERT_EQ(runs.size(), expected.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(runs[i].path, expected[i].first);
        EXPECT_EQ(runs[i].arguments, expected[i].second);
        EXPECT_TRUE(runs[i].environment.empty());
        const bool isUpdateListing = runs[i].path == "/usr/sbin/softwareupdate";
        EXPECT_EQ(runs[i].includeStandardError, isUpdateListing);
        EXPECT_EQ(runs[i].timeoutSeconds, isUpdateListing ? 8 : 5);
    }
}

TEST_F(CollectorTest, ToolAnswersBecomeTheirFacts) {
    answeringTool(mac, "/usr/sbin/dseditgroup", "-o checkmember -m ann com.apple.access_ssh",
                  "no ann is NOT a member of com.apple.access_ssh\n");
    answeringTool(mac, "/bin/ps", "-axo comm",
                  "COMM\n/sbin/launchd\n/Applications/AnyDesk.app/Contents/MacOS/AnyDesk\n"
                  "/Applications/Jump Desktop Connect.app/Contents/MacOS/JumpConnect\n");
    answeringTool(mac, "/usr/bin/tmutil", "status",
                  "Backup session status:\n{\n    Running = 1;\n}\n");
    const auto facts = snapshot().facts;
    EXPECT_EQ(facts.sshAllowsUser, false);
    EXPECT_EQ(facts.remoteApps, (std::vector<std::string>{"AnyDesk", "Jump Desktop Connect"}));
    EXPECT_EQ(facts.backupRunning, true);
}

TEST_F(CollectorTest, MissingToolsLeaveTheirFactsAbsentOrAtDefaults) {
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
    EXPECT_EQ(identity, (LocalIdentity{"ann", "Studio", "192.168.1.20", "192.168.1.0/24"}));
}

TEST_F(CollectorTest, PlatformValues) {
    struct Case {
        const char* name;
        const char* members;
        bool appleSilicon;
        std::optional<std::int64_t> diskFree;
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
        EXPECT_EQ(facts.bootedAt,
                  row.bootedAt ? std::optional(timeFromUnixSeconds(*row.bootedAt)) : std::nullopt);
        EXPECT_EQ(facts.osMajor, 26);
        EXPECT_EQ(facts.osMinor, 2);
    }
}

TEST_F(CollectorTest, PendingUpdatesAreReadAtMostEveryTenMinutes) {
    // The first listing names one update; any later one would say there is none.
    mac.tool(
        "/usr/sbin/softwareupdate",
        "[ \"$*\" = '--list --no-scan' ] || exit 64\n"
        "echo 'Software Update Tool' >&2\n"
        "if [ -e \"${0%/*}/listed\" ]; then echo 'No new software available.' >&2; exit 0; fi\n"
        ": > \"${0%/*}/listed\"\n"
        "echo '* Label: macOS Tahoe 26.3-25D125'\n"
        "printf '\\tTitle: macOS Tahoe 26.3, Version: 26.3, Size: 7340912KiB, Recommended: YES, "
        "Action: restart, \\n'");
    const std::vector<PendingUpdate> first{
        {"macOS Tahoe 26.3-25D125", "macOS Tahoe 26.3", "26.3", true}};
    EXPECT_EQ(snapshot().facts.pendingUpdates, first);
    clock.advance(599);
    EXPECT_EQ(snapshot().facts.pendingUpdates, first) << "still the cached listing";
    EXPECT_EQ(system->count("/usr/sbin/softwareupdate"), 0u);
    clock.advance(2);
    EXPECT_EQ(snapshot().facts.pendingUpdates, std::vector<PendingUpdate>{});
    EXPECT_EQ(system->count("/usr/sbin/softwareupdate"), 1u);
}

TEST_F(CollectorTest, AFailedUpdateListingIsCachedAsAbsentToo) {
    answeringTool(mac, "/usr/sbin/softwareupdate", "--list --no-scan",
                  "No new software available.\n");
    std::size_t runs = 0;
    const auto timesOut = [&](const ToolRun& run) {
        if (run.path != "/usr/sbin/softwareupdate") {
            return false;
        }
        ++runs;
        return true;
    };
    system.emplace(mac);
    system->givesNothing = timesOut;
    const Collector collector(*system, caches, clock.clock());
    EXPECT_EQ(collector.collect().pendingUpdates, std::nullopt);
    clock.advance(300);
    EXPECT_EQ(collector.collect().pendingUpdates, std::nullopt);
    EXPECT_EQ(runs, 1u) << "no second listing within ten minutes";
    clock.advance(301);
    system->givesNothing = nullptr;
    EXPECT_EQ(collector.collect().pendingUpdates, std::vector<PendingUpdate>{});
    EXPECT_EQ(system->count("/usr/sbin/softwareupdate"), 2u);
}

TEST(CollectorCaches, ReadingsAreYoungOnlyWithinTheirLifetimeAndNeverFromTheFuture) {
    CollectorCaches caches;
    const Time measured = timeFromUnixSeconds(1'800'000'000);
    caches.storeRelayPath("100.64.0.1", RelayPath::local, measured);
    caches.storeRelayPath("100.64.0.2", RelayPath::unconfirmed, measured);
    caches.storePendingUpdates({std::nullopt}, measured);
    const std::vector<std::tuple<double, std::optional<RelayPath>, std::optional<RelayPath>, bool>>
        cases{
            // seconds after the reading, relay .1, relay .2, updates reused
            {0, RelayPath::local, RelayPath::unconfirmed, true},
            {19.9, RelayPath::local, RelayPath::unconfirmed, true},
            {20, RelayPath::local, std::nullopt, true},
            {59.9, RelayPath::local, std::nullopt, true},
            {60, std::nullopt, std::nullopt, true},
            {599.9, std::nullopt, std::nullopt, true},
            {600, std::nullopt, std::nullopt, false},
            {-1, std::nullopt, std::nullopt, false},
        };
    for (const auto& [after, first, second, updatesReused] : cases) {
        SCOPED_TRACE(after);
        const Time now = addSeconds(measured, after);
        EXPECT_EQ(caches.relayPath("100.64.0.1", now), first);
        EXPECT_EQ(caches.relayPath("100.64.0.2", now), second);
        EXPECT_EQ(caches.relayPath("100.64.0.3", now), std::nullopt);
        EXPECT_EQ(caches.pendingUpdates(now).has_value(), updatesReused);
    }
    EXPECT_EQ(caches.pendingUpdates(measured), CollectorCaches::PendingUpdatesReading{std::nullopt})
        << "an absent listing is a reading of its own";
}

#ifdef __linux__
TEST(CollectorOnThisMachine, CompletesAndLeavesWhatItCannotReadAbsent) {
    const HostSystem host;
    CollectorCaches caches;
    const auto [facts, identity] = Collector(host, caches).snapshot();
    // None of the macOS tools or files exist here.
    EXPECT_EQ(facts.fileVaultOn, std::nullopt);
    EXPECT_EQ(facts.autoLoginSet, std::nullopt);
    EXPECT_EQ(facts.autoInstallOSUpdates, std::nullopt);
    EXPECT_EQ(facts.authRestartSupported, std::nullopt);
    EXPECT_EQ(facts.userHasSecureToken, std::nullopt);
    EXPECT_EQ(facts.backupRunning, std::nullopt);
    EXPECT_EQ(facts.acSleepMinutes, std::nullopt);
    EXPECT_EQ(facts.pendingUpdates, std::nullopt);
    EXPECT_EQ(facts.osMajor, 0);
    // What Linux does answer is taken.
    EXPECT_EQ(identity.userName, host.userName());
    EXPECT_TRUE(facts.bootedAt.has_value());
    EXPECT_TRUE(facts.diskFreeBytes.has_value());
}
#endif

} // namespace
