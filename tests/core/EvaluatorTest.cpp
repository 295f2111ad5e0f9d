/*
 * Feeds hand-made facts to Evaluator::evaluate and checks which results come back, in what order,
 * language and level. macWith() supplies a baseline that tests vary by battery, Tailscale state or
 * added facts. Time is passed in as an argument, so each expected expiry is worked out from the
 * fixed `now` and no test depends on the real clock. Small helpers reduce the results to a list of
 * ids or pick out a single one.
 */
#include "core/checks/Evaluator.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace quellin;
using namespace std::chrono_literals;

namespace {

const Time now = timeFromUnixSeconds(1'765'000'000);

// Fields not set here keep their defaults, so checks that depend on further facts, such as a
// deposited key or pending updates, need those facts added by the test.
Facts macWith(bool hasBattery, TailscaleState tailscale) {
    Facts facts;
    facts.hasBattery = hasBattery;
    facts.acSleepMinutes = 0;
    facts.networkUp = true;
    facts.tailscale = std::move(tailscale);
    facts.remoteLoginOn = true;
    facts.diskFreeBytes = 200'000'000'000;
    return facts;
}

// The key expires exactly 72 hours after `now`, which the titles expected further down rely on. It
// must stay below `now`, since constants in one file are initialised in the order they are
// written.
const TailscaleState connected = TailscaleState::running("Running", true, now + 24h * 3);

// The checks of the `now` and `away` groups in the order they were listed; the restart
// group sits between them and is left out here.
std::vector<CheckID> nowAndAwayIDs(const std::vector<CheckResult>& results) {
    std::vector<CheckID> ids;
    for (const auto& result : results) {
        if (result.group != CheckGroup::restart) {
            ids.push_back(result.id);
        }
    }
    return ids;
}

// Returns a pointer into `results`, valid only while that vector lives and is not changed, or
// nullptr if the check is absent.
const CheckResult* find(const std::vector<CheckResult>& results, CheckID id) {
    const auto it = std::find_if(results.begin(), results.end(),
                                 [id](const CheckResult& result) { return result.id == id; });
    return it == results.end() ? nullptr : &*it;
}

} // namespace

TEST(Evaluator, OrderAndPresenceOnDesktopAndNotebook) {
    struct Case {
        const char* name;
        Facts facts;
        std::vector<CheckID> expected;
    };
    // The last row shows the minimum: with no facts at all, five checks are still listed, while
    // the lid and the key expiry drop out because neither a battery nor a running Tailscale is
    // known.
    const std::vector<Case> cases{
        {"desktop has no lid check",
         macWith(false, connected),
         {CheckID::sleep, CheckID::network, CheckID::tailscale, CheckID::door,
          CheckID::tailscaleKey, CheckID::disk}},
        {"notebook",
         macWith(true, connected),
         {CheckID::sleep, CheckID::lid, CheckID::network, CheckID::tailscale, CheckID::door,
          CheckID::tailscaleKey, CheckID::disk}},
        {"nothing could be read",
         Facts{},
         {CheckID::sleep, CheckID::network, CheckID::tailscale, CheckID::door, CheckID::disk}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The language must affect wording only, so both give the same ids.
        for (const auto lang : {Lang::en, Lang::ja}) {
            EXPECT_EQ(nowAndAwayIDs(Evaluator::evaluate(c.facts, lang, now)), c.expected);
        }
    }
}

TEST(Evaluator, AFullReportListsAllThirteenChecksInEvaluationOrder) {
    // Starts from the desktop baseline and adds the facts that bring in the remaining checks of
    // the restart group.
    auto facts = macWith(false, connected);
    facts.fileVaultOn = true;
    facts.keyDepositedAt = now - 1h;
    facts.bootedAt = now - 2h;
    facts.backupRunning = true;
    facts.pendingUpdates = std::vector<PendingUpdate>{{"u", "Update", "27.3", true}};
    // Keeps the restart group, unlike nowAndAwayIDs(), because here the complete order matters.
    auto ids = [](const std::vector<CheckResult>& results) {
        std::vector<CheckID> list;
        for (const auto& result : results) {
            list.push_back(result.id);
        }
        return list;
    };
    EXPECT_EQ(
        ids(Evaluator::evaluate(facts, Lang::en, now)),
        (std::vector<CheckID>{CheckID::sleep, CheckID::network, CheckID::tailscale, CheckID::door,
                              CheckID::rebootLogin, CheckID::keyDeposit, CheckID::backupRunning,
                              CheckID::powerRestart, CheckID::osUpdate, CheckID::updateWaiting,
                              CheckID::tailscaleKey, CheckID::disk}));
    // A battery adds the lid check and removes powerRestart, so the count stays at twelve. The lid
    // takes index 1, directly after sleep.
    facts.hasBattery = true;
    const auto notebook = ids(Evaluator::evaluate(facts, Lang::ja, now));
    EXPECT_EQ(notebook.size(), 12u) << "lid joins, powerRestart leaves";
    EXPECT_EQ(notebook[1], CheckID::lid);
    EXPECT_EQ(std::count(notebook.begin(), notebook.end(), CheckID::powerRestart), 0);
}

TEST(Evaluator, GroupsComeInDisplayOrderAndNoCheckRepeats) {
    for (const bool hasBattery : {false, true}) {
        SCOPED_TRACE(hasBattery ? "notebook" : "desktop");
        const auto results = Evaluator::evaluate(macWith(hasBattery, connected), Lang::en, now);
        // With no results the loop below would check nothing and pass.
        ASSERT_FALSE(results.empty());
        std::set<CheckID> seen;
        for (std::size_t i = 0; i < results.size(); ++i) {
            // insert() reports false in `second` when the id was already there, which exposes a
            // repeated check.
            EXPECT_TRUE(seen.insert(results[i].id).second) << rawValue(results[i].id);
            if (i > 0) {
                // now, then restart, then away: the group never goes back.
                EXPECT_LE(results[i - 1].group, results[i].group) << rawValue(results[i].id);
            }
        }
    }
}

TEST(Evaluator, TailscaleKeyPresentOnlyForTheStateWordRunning) {
    struct Case {
        const char* name;
        TailscaleState state;
        bool present;
    };
    // A key that expired a day ago keeps its check while the state is "Running", so absence in the
    // other rows comes from the state word and not from the date. The word is compared with case,
    // as the "running" row shows.
    const Time past = now - 24h;
    const std::vector<Case> cases{
        {"Running, online", TailscaleState::running("Running", true, past), true},
        {"Running, offline", TailscaleState::running("Running", false, past), true},
        {"Running, key never expires", TailscaleState::running("Running", true), true},
        {"Stopped with an expiry in the past", TailscaleState::running("Stopped", false, past),
         false},
        {"NeedsLogin", TailscaleState::running("NeedsLogin", false, past), false},
        {"Starting", TailscaleState::running("Starting", true, past), false},
        {"running in lower case", TailscaleState::running("running", true, past), false},
        {"not installed", TailscaleState::notInstalled(), false},
        {"not running", TailscaleState::notRunning(), false},
        {"unreadable", TailscaleState::unreadable(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto ids = nowAndAwayIDs(Evaluator::evaluate(macWith(false, c.state), Lang::en, now));
        const std::vector<CheckID> withoutKey{CheckID::sleep, CheckID::network, CheckID::tailscale,
                                              CheckID::door, CheckID::disk};
        const std::vector<CheckID> withKey{CheckID::sleep,        CheckID::network,
                                           CheckID::tailscale,    CheckID::door,
                                           CheckID::tailscaleKey, CheckID::disk};
        // The whole list is compared, so the key check must also stand in its place before disk
        // and leave the other checks untouched.
        EXPECT_EQ(ids, c.present ? withKey : withoutKey);
    }
}

TEST(Evaluator, LanguageAndTimeReachTheChecks) {
    const Facts facts = macWith(true, connected);
    struct Case {
        const char* name;
        Lang lang;
        Time at;
        std::string sleepTitle;
        std::string keyTitle;
        Level keyLevel;
    };
    // The key expires at now + 72h. Evaluated at now, three days are left; at now + 48h, 24 hours
    // remain and count as one day; at now + 72h nothing is left, and that exact moment already
    // counts as expired and raises the level from warn to fail.
    const std::vector<Case> cases{
        {"English, three days left", Lang::en, now, "Never sleeps",
         "Tailscale key expires in 3 days", Level::warn},
        {"Japanese, one day left", Lang::ja, now + 24h * 2, "スリープしない",
         "Tailscale の鍵があと1日で切れる", Level::warn},
        {"English, expired", Lang::en, now + 24h * 3, "Never sleeps", "Tailscale key has expired",
         Level::fail},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Kept in a variable because the pointers from find() refer to its elements.
        const auto results = Evaluator::evaluate(facts, c.lang, c.at);
        const auto* sleep = find(results, CheckID::sleep);
        const auto* key = find(results, CheckID::tailscaleKey);
        ASSERT_NE(sleep, nullptr);
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(sleep->title, c.sleepTitle);
        EXPECT_EQ(key->title, c.keyTitle);
        EXPECT_EQ(key->level, c.keyLevel);
    }
}
