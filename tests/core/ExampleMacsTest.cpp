// The simulated Macs under examples/macs give the facts their README describes.

#include "core/collect/Collector.h"
#include "core/parsers/TailscaleCommand.h"
#include "core/platform/SimulatedSystem.h"
#include "tests/support/Eventually.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace quellin;

namespace {

// QUELLIN_SOURCE_DIR has to be defined as a string literal when this target is built. Wrapping it
// in std::string first lets the rest be joined with +.
std::string examplePath(const std::string& name) {
    return std::string(QUELLIN_SOURCE_DIR) + "/examples/macs/" + name;
}

// Each call makes its own simulated Mac and empty caches, so nothing remembered from one example
// can leak into the next. Both are gone when the function returns, so the collection handed back
// must own its values.
Collector::Collection collectExample(const std::string& name) {
    const SimulatedSystem mac(examplePath(name));
    CollectorCaches caches;
    return Collector(mac, caches).snapshot();
}

// A runtime folder of the test's own, where a simulated Mac keeps what running it changed,
// so neither an earlier run nor a developer's session can change what the test sees.
class PrivateRuntimeFolder {
  public:
    PrivateRuntimeFolder() : m_variable("XDG_RUNTIME_DIR", m_folder.path().c_str()) {}
    std::string path() const { return m_folder.path().string(); }

  private:
    // Declared before m_variable because members are built in this order: the folder must exist
    // before its path is put into the variable. Destruction runs the other way round, so the
    // variable goes before the folder does.
    quellin::testing::TemporaryFolder m_folder{"example-runtime"};
    quellin::testing::ScopedVariable m_variable;
};

// Unwrapping the parsed value here gives the tests a plain Time. Comparing that with an empty
// optional fails, so a fact that was never collected can't pass for an expected time.
Time at(const char* rfc3339) {
    return parseRfc3339(rfc3339).value();
}

TEST(ExampleMacs, MacMiniReadyForUnlockingOverSSH) {
    const auto [facts, identity] = collectExample("mac-mini-ready");
    EXPECT_EQ(identity,
              (LocalIdentity{"mika", "Mika's Mac mini", "192.168.1.20", "192.168.1.0/24"}));
    // A desktop that never sleeps and starts after a power failure.
    EXPECT_EQ(facts.acSleepMinutes, 0);
    EXPECT_EQ(facts.autoRestart, true);
    // Absent is not the same as false here: this Mac gives no answer for the setting. The
    // tailscale-stopped example shows the opposite pair, with autoRestart false and this one true.
    EXPECT_EQ(facts.startsWhenPowered, std::nullopt);
    EXPECT_FALSE(facts.hasBattery);
    EXPECT_FALSE(facts.sleepDisabled);
    // Apple silicon on macOS 27.2, wired, FileVault on with everything an SSH unlock needs.
    EXPECT_TRUE(facts.isAppleSilicon);
    EXPECT_EQ(facts.osMajor, 27);
    EXPECT_EQ(facts.osMinor, 2);
    // Derived from the chip and the major version checked just above: Apple silicon with 27, which
    // is at least 26.
    EXPECT_TRUE(facts.supportsSSHUnlock());
    EXPECT_EQ(facts.networkUp, true);
    EXPECT_EQ(facts.wiredNetwork, true);
    EXPECT_EQ(facts.fileVaultOn, true);
    EXPECT_EQ(facts.autoLoginSet, false);
    EXPECT_EQ(facts.autoInstallOSUpdates, false);
    EXPECT_TRUE(facts.remoteLoginOn);
    EXPECT_TRUE(facts.screenSharingOn);
    EXPECT_EQ(facts.sshAllowsUser, true);
    EXPECT_EQ(facts.userHasSecureToken, true);
    EXPECT_EQ(facts.authRestartSupported, true);
    EXPECT_TRUE(facts.remoteApps.empty());
    // Tailscale is connected and the Apple TV at home answers from inside the home network.
    EXPECT_EQ(facts.tailscale,
              TailscaleState::running("Running", true, at("2027-06-10T02:51:09Z")));
    EXPECT_EQ(facts.homeRelayFound, true);
    EXPECT_EQ(facts.homeRelayName, "Apple TV");
    EXPECT_EQ(facts.homeRelayOfflineName, std::nullopt);
    // The relay's expiry is a value of its own, 03:02:47, while the time inside the tailscale
    // state is 02:51:09 on the same day. Mixing the two up would fail one of the checks.
    EXPECT_EQ(facts.homeRelayKeyExpiry, at("2027-06-10T03:02:47Z"));
    EXPECT_EQ(facts.homeRelayPath, RelayPath::local);
    // The same address also appears in the identity, so the facts and the identity have to agree
    // on the interface they describe.
    EXPECT_EQ(facts.localAddress, "192.168.1.20");
    // About 412 thousand million bytes doesn't fit in 32 bits, so the field needs a 64-bit type.
    EXPECT_EQ(facts.diskFreeBytes, 412885331968);
    // The fraction of a second counts: a boot time cut to whole seconds would not equal
    // 06:12:31.406012.
    EXPECT_EQ(facts.bootedAt, at("2026-12-08T06:12:31.406012Z"));
    EXPECT_EQ(facts.backupRunning, false);
    // An empty list means the updates were read and there are none. An unknown list would be an
    // empty optional, which does not equal an empty vector.
    EXPECT_EQ(facts.pendingUpdates, std::vector<PendingUpdate>{});
}

TEST(ExampleMacs, MacBookOnWiFiWithNothingPrepared) {
    const auto [facts, identity] = collectExample("macbook-wifi-26-2");
    EXPECT_EQ(identity,
              (LocalIdentity{"ren", "Ren's MacBook Air", "192.168.0.14", "192.168.0.0/24"}));
    EXPECT_TRUE(facts.hasBattery);
    EXPECT_EQ(facts.acSleepMinutes, 10);
    // The setting is unknown on this laptop, which must stay distinct from the false that the
    // Intel example gives.
    EXPECT_EQ(facts.autoRestart, std::nullopt);
    EXPECT_TRUE(facts.isAppleSilicon);
    EXPECT_EQ(facts.osMajor, 26);
    EXPECT_EQ(facts.osMinor, 2);
    // The password screen joins Wi-Fi from 26.5 on, so 26.2 falls short even though the major
    // version is high enough for an SSH unlock.
    EXPECT_FALSE(facts.passwordScreenJoinsWiFi());
    EXPECT_EQ(facts.networkUp, true);
    EXPECT_EQ(facts.wiredNetwork, false);
    EXPECT_EQ(facts.fileVaultOn, true);
    EXPECT_EQ(facts.autoLoginSet, false);
    EXPECT_EQ(facts.autoInstallOSUpdates, true);
    EXPECT_FALSE(facts.remoteLoginOn);
    EXPECT_FALSE(facts.screenSharingOn);
    EXPECT_EQ(facts.sshAllowsUser, true) << "no access group yet: every user may log in";
    EXPECT_EQ(facts.userHasSecureToken, true);
    EXPECT_EQ(facts.authRestartSupported, true);
    // Tailscale from Homebrew is connected, but no relay routes the home network.
    EXPECT_EQ(facts.tailscale,
              TailscaleState::running("Running", true, at("2027-03-20T17:03:55Z")));
    // False, not absent: Tailscale is connected, so the search for a relay could be made and found
    // none. The stopped example below leaves the same field absent.
    EXPECT_EQ(facts.homeRelayFound, false);
    EXPECT_EQ(facts.homeRelayName, std::nullopt);
    EXPECT_EQ(facts.homeRelayOfflineName, std::nullopt);
    EXPECT_EQ(facts.homeRelayPath, std::nullopt);
    EXPECT_EQ(facts.diskFreeBytes, 61284552704);
    EXPECT_EQ(facts.backupRunning, false);
    EXPECT_EQ(
        facts.pendingUpdates,
        (std::vector<PendingUpdate>{{"macOS Tahoe 26.3-25D125", "macOS Tahoe 26.3", "26.3", true},
                                    {"Safari26.3VenturaAuto-26.3", "Safari", "26.3", false}}));
}

TEST(ExampleMacs, TailscaleStoppedWhileTheAppRuns) {
    // Declared ahead of the collection so that XDG_RUNTIME_DIR already points to the private
    // folder when the simulated Mac is created.
    const PrivateRuntimeFolder runtime;
    const auto [facts, identity] = collectExample("tailscale-stopped");
    EXPECT_EQ(identity,
              (LocalIdentity{"jun", "Studio at Home", "192.168.50.8", "192.168.50.0/24"}));
    // The running state describes the app, not the connection: it carries the backend's own word,
    // "Stopped", and false for being connected. It is a different state from notRunning().
    EXPECT_EQ(facts.tailscale, TailscaleState::running("Stopped", false));
    // Without a connection the question of a relay has no answer, so all three relay facts stay
    // absent instead of turning false.
    EXPECT_EQ(facts.homeRelayFound, std::nullopt);
    EXPECT_EQ(facts.homeRelayName, std::nullopt);
    EXPECT_EQ(facts.homeRelayPath, std::nullopt);
    // Starts whenever power comes, sleep disabled, FileVault off with automatic login.
    EXPECT_EQ(facts.acSleepMinutes, 0);
    EXPECT_EQ(facts.autoRestart, false);
    EXPECT_EQ(facts.startsWhenPowered, true);
    EXPECT_TRUE(facts.sleepDisabled);
    EXPECT_FALSE(facts.hasBattery);
    EXPECT_EQ(facts.fileVaultOn, false);
    EXPECT_EQ(facts.autoLoginSet, true);
    EXPECT_EQ(facts.userHasSecureToken, std::nullopt) << "not asked with FileVault off";
    EXPECT_EQ(facts.autoInstallOSUpdates, std::nullopt) << "no SoftwareUpdate preferences";
    EXPECT_TRUE(facts.remoteLoginOn);
    EXPECT_FALSE(facts.screenSharingOn);
    // The collected fact keeps the full product name. The shorter "Jump Desktop" appears only when
    // loginScreenApps() derives its list.
    EXPECT_EQ(facts.remoteApps, std::vector<std::string>{"Jump Desktop Connect"});
    EXPECT_EQ(facts.wiredNetwork, true);
    EXPECT_TRUE(facts.isAppleSilicon);
    EXPECT_EQ(facts.osMajor, 26);
    EXPECT_EQ(facts.osMinor, 4);
    EXPECT_EQ(facts.pendingUpdates,
              (std::vector<PendingUpdate>{{"Command Line Tools for Xcode 26.4-26.4",
                                           "Command Line Tools for Xcode 26.4", "26.4", false}}));
}

// One Mac, one collector and one set of caches live through the whole chain: stopped, app opened,
// down, up, down. A Tailscale state kept in the caches would therefore show up as a stale answer
// at the next step.
TEST(ExampleMacs, TailscaleStoppedComesBackWhenItsAppIsOpenedOrTheCommandSaysUp) {
    const PrivateRuntimeFolder runtime;
    const SimulatedSystem mac(examplePath("tailscale-stopped"));
    CollectorCaches caches;
    const Collector collector(mac, caches);
    // Collects anew on each call, so every comparison below sees the state at that moment.
    const auto tailscale = [&] { return collector.collect().tailscale; };
    const auto stopped = TailscaleState::running("Stopped", false);
    const auto running = TailscaleState::running("Running", true);
    const auto command = collector.tailscaleCLI().value();
    const auto& entries = TailscaleCommand::environment();
    const std::map<std::string, std::string> environment(entries.begin(), entries.end());

    // The steps below only prove a change if the Mac starts out stopped, so the test ends here
    // otherwise.
    ASSERT_EQ(tailscale(), stopped);
    // The path is an optional and is dereferenced two lines further on, which is why the check
    // between them is an ASSERT.
    const auto app = mac.applicationPath("io.tailscale.ipn.macsys");
    ASSERT_EQ(app, "/Applications/Tailscale.app");
    ASSERT_EQ(mac.openApplication(*app), std::nullopt);
    // The opened app marks the connection in its own time.
    quellin::testing::eventually([&] { return tailscale() == running; });
    // Reads the state once more after the wait, so this line decides whether the step passed and
    // prints both states if it did not.
    EXPECT_EQ(tailscale(), running);
    const auto facts = collector.collect();
    EXPECT_EQ(facts.homeRelayFound, false) << "connected, but no peer routes the home network";

    // Unlike the opened app, the command has done its work by the time it returns, so the state is
    // checked at once with no waiting.
    EXPECT_EQ(mac.runForStatus(command, {"down"}, environment, 10), 0);
    EXPECT_EQ(tailscale(), stopped);
    EXPECT_EQ(mac.runForStatus(command, {"up"}, environment, 10), 0);
    EXPECT_EQ(tailscale(), running);
    // The folder is looked at only after this last down, because the claim is that down removes
    // whatever the earlier steps stored there.
    EXPECT_EQ(mac.runForStatus(command, {"down"}, environment, 10), 0);
    EXPECT_TRUE(std::filesystem::is_empty(runtime.path())) << "down leaves nothing behind";
}

TEST(ExampleMacs, IntelMacWithFileVaultOn) {
    const auto [facts, identity] = collectExample("intel-filevault");
    // The wired interface is preferred although the Wi-Fi one is listed first.
    EXPECT_EQ(identity, (LocalIdentity{"sato", "Sato's iMac", "10.0.1.42", "10.0.1.0/24"}));
    EXPECT_FALSE(facts.isAppleSilicon);
    EXPECT_EQ(facts.osMajor, 26);
    EXPECT_EQ(facts.osMinor, 1);
    // The version, 26.1, would be enough; the Intel chip alone rules the unlock out.
    EXPECT_FALSE(facts.supportsSSHUnlock());
    EXPECT_EQ(facts.fileVaultOn, true);
    EXPECT_EQ(facts.userHasSecureToken, true);
    EXPECT_EQ(facts.authRestartSupported, true);
    EXPECT_EQ(facts.autoLoginSet, false);
    EXPECT_EQ(facts.autoInstallOSUpdates, false);
    EXPECT_TRUE(facts.tailscale.isNotInstalled());
    // Absent for the same reason as in the stopped example: with no Tailscale connection there is
    // nothing to search for a relay.
    EXPECT_EQ(facts.homeRelayFound, std::nullopt);
    EXPECT_EQ(facts.acSleepMinutes, 0);
    EXPECT_EQ(facts.autoRestart, false);
    EXPECT_FALSE(facts.hasBattery);
    EXPECT_TRUE(facts.screenSharingOn);
    EXPECT_FALSE(facts.remoteLoginOn);
    EXPECT_EQ(facts.sshAllowsUser, false);
    EXPECT_EQ(facts.remoteApps, std::vector<std::string>{"Chrome Remote Desktop"});
    EXPECT_EQ(facts.backupRunning, true);
    EXPECT_EQ(facts.diskFreeBytes, 148032401408) << "only the plain capacity is known";
    EXPECT_EQ(facts.wiredNetwork, true);
    EXPECT_EQ(facts.bootedAt, at("2026-11-30T18:20:44Z"));
    // Guards the dereference at the end of the test. restartUpdates() can't stand in for this
    // check, since it also gives an empty list when the updates are unknown.
    ASSERT_TRUE(facts.pendingUpdates.has_value());
    EXPECT_EQ(
        facts.restartUpdates(),
        (std::vector<PendingUpdate>{{"macOS Tahoe 26.2-25C56", "macOS Tahoe 26.2", "26.2", true}}));
    // Two updates are pending but only one came back from restartUpdates() above, so the other one
    // was read and then filtered out for needing no restart.
    EXPECT_EQ(facts.pendingUpdates->size(), 2u);
}

} // namespace
