/*
 * Checks how a Snapshot is put together and how its pending updates are printed. Facts, either
 * written by hand or collected from a simulated Mac, are overlaid with the answers held in
 * Preferences and then turned into a report, a guide and a few derived values. The tests start
 * from one well-prepared set of facts and change only what they are about. Time, identity and
 * language are passed in, so results don't depend on the machine running them.
 */
#include "core/entry/Snapshot.h"

#include "core/checks/Evaluator.h"
#include "core/collect/Collector.h"
#include "core/entry/CommandOutput.h"
#include "core/platform/SimulatedSystem.h"
#include "core/settings/Preferences.h"
#include "tests/support/SimulatedMac.h"

#include <gtest/gtest.h>

using namespace quellin;

namespace {

const Time now = timeFromUnixSeconds(1'797'000'000);

const LocalIdentity identity{"ann", "Studio", "192.168.1.20", "192.168.1.0/24"};

// Returns a fresh copy on each call, so a test can change one field without affecting the others.
Facts readyMac() {
    Facts facts;
    facts.acSleepMinutes = 0;
    facts.fileVaultOn = true;
    facts.authRestartSupported = true;
    facts.isAppleSilicon = true;
    facts.osMajor = 27;
    facts.osMinor = 2;
    facts.networkUp = true;
    facts.wiredNetwork = true;
    facts.remoteLoginOn = true;
    facts.homeRelayFound = true;
    facts.homeRelayName = "Apple TV";
    facts.localAddress = "192.168.1.20";
    facts.remoteApps = {"AnyDesk", "Jump Desktop Connect"};
    // Online but still starting: the snapshot test below expects this not to count as up, and also
    // to need no action.
    facts.tailscale = TailscaleState::running("Starting", true);
    // An empty list means that updates were looked up and none is waiting; nullopt would mean
    // unknown.
    facts.pendingUpdates = std::vector<PendingUpdate>{};
    facts.backupRunning = false;
    return facts;
}

bool hasResult(const Snapshot& snapshot, CheckID id) {
    return std::any_of(snapshot.report.results.begin(), snapshot.report.results.end(),
                       [id](const CheckResult& result) { return result.id == id; });
}

} // namespace

TEST(Snapshot, BundlesTheReportGuideAndDerivedValues) {
    const auto taken = snapshot(readyMac(), identity, Lang::en, now);
    EXPECT_EQ(taken.report.checkedAt, now);
    // The expected results are evaluated again from equal facts, language and time, so this checks
    // that the report is passed on unchanged, not what the checks say.
    EXPECT_EQ(taken.report.results, Evaluator::evaluate(readyMac(), Lang::en, now));
    EXPECT_EQ(taken.guide.situation, GuideSituation::sshUnlock);
    // Of the two remote apps in the facts only one is kept for the login screen, and under a
    // shorter name than the one found.
    EXPECT_EQ(taken.guide.loginScreenApps, std::vector<std::string>{"Jump Desktop"});
    EXPECT_EQ(taken.safeRestart, SafeRestart::Availability::available);
    EXPECT_EQ(taken.userName, "ann");
    EXPECT_EQ(taken.tailscaleNeeds, std::nullopt);
    EXPECT_FALSE(taken.tailscaleUp);
    EXPECT_EQ(taken.tailscaleSummary, "Starting online");
    EXPECT_EQ(taken.pendingUpdates, std::vector<PendingUpdate>{});
    EXPECT_EQ(taken.backupRunning, false);
}

TEST(Snapshot, TailscaleNeedsFollowTheState) {
    struct Case {
        TailscaleState state;
        std::optional<TailscaleRecovery::Action> needs;
        bool up;
        const char* summary;
    };
    // An action is expected only where the user can do something: connect when stopped, launch
    // when not running. Starting is neither up nor in need of action, and neither is a state that
    // is not installed or unreadable.
    const std::vector<Case> cases{
        {TailscaleState::running("Stopped", false), TailscaleRecovery::Action::connect, false,
         "Stopped offline"},
        {TailscaleState::notRunning(), TailscaleRecovery::Action::launch, false, "not running"},
        {TailscaleState::running("Running", true), std::nullopt, true, "Running online"},
        {TailscaleState::running("Starting", false), std::nullopt, false, "Starting offline"},
        {TailscaleState::notInstalled(), std::nullopt, false, "not installed"},
        {TailscaleState::unreadable(), std::nullopt, false, "unreadable"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.summary);
        auto facts = readyMac();
        facts.tailscale = c.state;
        // The language is Japanese, yet the expected summaries are English: this text is not
        // translated.
        const auto taken = snapshot(facts, identity, Lang::ja, now);
        EXPECT_EQ(taken.tailscaleNeeds, c.needs);
        EXPECT_EQ(taken.tailscaleUp, c.up);
        EXPECT_EQ(taken.tailscaleSummary, c.summary);
    }
}

TEST(Snapshot, StoredAnswersAreLaidOverTheFacts) {
    MemoryPreferenceStore store;
    Preferences preferences(store);
    preferences.setOtherWayIn(true);
    preferences.setCardAddress("192.168.1.19");
    preferences.setRehearsedAt(now);
    // Written straight to the store, past Preferences, as seconds since 1970. The value lies
    // 10,000 seconds before now.
    store.setValue("keyDepositedAt", PlistValue{std::int64_t{1'796'990'000}});
    const auto overlaid = withStoredAnswers(readyMac(), preferences);
    EXPECT_TRUE(overlaid.otherWayIn);
    EXPECT_EQ(overlaid.notedCardAddress, "192.168.1.19");
    EXPECT_EQ(overlaid.rehearsedAt, now);
    EXPECT_EQ(overlaid.keyDepositedAt, timeFromUnixSeconds(1'796'990'000));

    // Zero and negative seconds count as no deposit. The same Preferences object is used again, so
    // it has to see the value just changed in the store.
    for (const std::int64_t stored : {0LL, -5LL}) {
        store.setValue("keyDepositedAt", PlistValue{stored});
        auto facts = withStoredAnswers(readyMac(), preferences);
        // A boot at second 1 is later than both 0 and -5, so a stored value wrongly taken as a
        // time would look like a deposit made before the boot.
        facts.bootedAt = timeFromUnixSeconds(1);
        EXPECT_EQ(facts.keyDepositedAt, std::nullopt);
        EXPECT_FALSE(hasResult(snapshot(facts, identity, Lang::en, now), CheckID::keyDeposit));
    }
}

TEST(Snapshot, CollectsFromTheSystemWithTheStoredAnswers) {
    quellin::testing::SimulatedMac mac;
    mac.platform(R"({"userName": "mika"})");
    // This is the only tool put on the simulated Mac, so anything that needs another tool, such as
    // the list of updates, has to come out as unknown.
    mac.printingTool("/usr/bin/fdesetup", "FileVault is On.\n");
    MemoryPreferenceStore store;
    Preferences preferences(store);
    preferences.setCardAddress("10.0.0.9");
    CollectorCaches caches;
    const SimulatedSystem system(mac.root().string());
    const auto taken = snapshot(system, preferences, caches, Lang::en, now);
    EXPECT_EQ(taken.userName, "mika");
    EXPECT_EQ(taken.safeRestart, SafeRestart::Availability::unknown) << "support could not be read";
    EXPECT_EQ(taken.pendingUpdates, std::nullopt);
    // Prints unknown for nullopt, where an empty list prints none.
    EXPECT_EQ(CommandOutput::updates(taken), "unknown\n");
}

TEST(CommandOutput, UpdatesAreTabSeparatedLines) {
    Snapshot taken;
    taken.pendingUpdates = std::vector<PendingUpdate>{};
    EXPECT_EQ(CommandOutput::updates(taken), "none\n");
    taken.pendingUpdates =
        std::vector<PendingUpdate>{{"macOS Tahoe 26.3-25D60", "macOS Tahoe 26.3", "26.3", true},
                                   {"XProtect-5311", "XProtect", std::nullopt, false}};
    // The columns are restart flag, title, version and label, with the label last although it is
    // the first field of PendingUpdate. A missing version prints as a question mark, which keeps
    // the column count at four.
    EXPECT_EQ(CommandOutput::updates(taken),
              "restart\tmacOS Tahoe 26.3\t26.3\tmacOS Tahoe 26.3-25D60\nno "
              "restart\tXProtect\t?\tXProtect-5311\n");
}
