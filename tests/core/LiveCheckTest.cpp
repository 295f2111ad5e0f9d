/*
 * Runs LiveCheck against a simulated Mac and checks that a snapshot joins what the system reports
 * with the answers held in a preference store. One test passes both in and changes the store
 * between two snapshots; the other lets the default constructor find them through environment
 * variables. There the variables must be set before the store path is looked up and LiveCheck is
 * built.
 */
#include "core/entry/LiveCheck.h"

#include "core/model/PreferenceKeys.h"
#include "core/platform/SimulatedSystem.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SimulatedMac.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace quellin;
using quellin::testing::ScopedVariable;
using quellin::testing::SimulatedMac;

namespace {

// An Apple-silicon Mac on macOS 27 with FileVault on, started before the key is left below:
// its guide is the SSH unlock one, which carries the stored answers.
void fileVaultMac(const SimulatedMac& mac, const char* user) {
    // The name goes into the JSON text unescaped, so it must hold no quote or backslash.
    mac.platform(std::string(R"({"userName": ")") + user +
                 R"(", "sysctl": {"hw.optional.arm64": 1}, "bootTime": 1796900000})");
    mac.osVersion("27.2");
    mac.printingTool("/usr/bin/fdesetup", "FileVault is On.\n");
}

// 100,000 seconds after the simulated boot and 10,000 after the key deposit time used below, so
// the deposit falls between boot and check.
const Time now = timeFromUnixSeconds(1'797'000'000);

// Tells only whether a result is present, not what it says; an empty report gives false.
bool hasResult(const Snapshot& taken, CheckID id) {
    const auto& results = taken.report.results;
    return std::any_of(results.begin(), results.end(),
                       [id](const CheckResult& result) { return result.id == id; });
}

} // namespace

TEST(LiveCheck, ChecksItsSystemWithTheStoredAnswersReadAtEachCheck) {
    SimulatedMac mac;
    fileVaultMac(mac, "mika");
    auto store = std::make_unique<MemoryPreferenceStore>();
    // Taken before the move, which leaves store null; afterwards the pointer serves only for the
    // identity comparison below.
    const PreferenceStore* given = store.get();
    LiveCheck live(std::make_unique<SimulatedSystem>(mac.root().string()), std::move(store));
    EXPECT_EQ(&live.store(), given);
    CollectorCaches caches;

    const auto before = live.snapshot(Lang::en, now, caches);
    EXPECT_EQ(before.userName, "mika");
    EXPECT_FALSE(before.guide.otherWayIn);
    EXPECT_FALSE(hasResult(before, CheckID::keyDeposit));

    // One answer through the preferences, one the way the key-deposit script leaves it.
    EXPECT_TRUE(live.preferences().setOtherWayIn(true));
    EXPECT_TRUE(live.store().setValue(PreferenceKeys::keyDepositedAt,
                                      PlistValue{std::int64_t{1'796'990'000}}));
    // Same time and same caches as the first snapshot, so the two stored answers are the only
    // difference.
    const auto after = live.snapshot(Lang::en, now, caches);
    EXPECT_TRUE(after.guide.otherWayIn);
    EXPECT_TRUE(hasResult(after, CheckID::keyDeposit)) << "left after the simulated boot";
}

TEST(LiveCheck, ByDefaultTheMacTheEnvironmentNamesAndTheOwnersStore) {
    SimulatedMac mac;
    fileVaultMac(mac, "noa");
    const auto config = (mac.root() / "config").string();
    const ScopedVariable root(systemRootVariable, mac.root().c_str());
    const ScopedVariable configHome("XDG_CONFIG_HOME", config.c_str());
    FilePreferenceStore store(FilePreferenceStore::defaultPath());
    // A failed write ends the test here, since the expectations below would then fail for an
    // unrelated reason.
    ASSERT_TRUE(store.setValue(PreferenceKeys::otherWayIn, PlistValue{true}));
    ASSERT_TRUE(
        store.setValue(PreferenceKeys::keyDepositedAt, PlistValue{std::int64_t{1'796'990'000}}));

    const LiveCheck live;
    EXPECT_EQ(live.system().userName(), "noa");
    EXPECT_TRUE(live.preferences().otherWayIn());
    CollectorCaches caches;
    const auto taken = live.snapshot(Lang::en, now, caches);
    EXPECT_EQ(taken.userName, "noa");
    EXPECT_TRUE(taken.guide.otherWayIn);
    EXPECT_TRUE(hasResult(taken, CheckID::keyDeposit));
}
