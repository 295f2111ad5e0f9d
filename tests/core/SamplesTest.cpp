/*
 * Checks the built-in demo scenarios that are looked up by name. A name goes through
 * Samples::facts or Samples::snapshot, and an unknown one gives an empty optional from both. Each
 * listed scenario is then built in English and Japanese at one fixed time, and its restart verdict
 * is compared as level and exact title. Parts the scenarios share, such as disk, sleep and user
 * name, are checked in the same loop.
 */
#include "core/entry/Samples.h"

#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

using namespace quellin;

namespace {

const Time now = timeFromUnixSeconds(1'797'000'000); // 2026-12-11T13:20:00Z

// The returned pointer points into the report, so it is usable only while that report lives;
// nullptr means the check gave no result.
const CheckResult* find(const Report& report, CheckID id) {
    for (const auto& result : report.results) {
        if (result.id == id) {
            return &result;
        }
    }
    return nullptr;
}

} // namespace

TEST(Samples, NamesAndIdentity) {
    EXPECT_EQ(Samples::names(),
              (std::vector<std::string>{"start", "partway", "ready", "confirmed"}));
    EXPECT_EQ(Samples::identity(),
              (LocalIdentity{"you", "Mac mini", "192.168.1.20", "192.168.1.0/24"}));
    // Lookup is exact: a capital letter, a trailing space or an empty name finds nothing.
    for (const char* name : {"Ready", "", "ready ", "nope"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Samples::facts(name, now), std::nullopt);
        EXPECT_FALSE(Samples::snapshot(name, Lang::en, now).has_value());
    }
}

TEST(Samples, EachScenarioGivesItsRestartVerdict) {
    // The confirmed title prints a calendar date, which depends on the time zone; far enough east,
    // the same instant falls on 2026-12-12.
    const quellin::testing::ScopedTimeZone utc("UTC");
    struct Case {
        const char* name;
        Level level;
        const char* en;
        const char* ja;
    };
    const std::vector<Case> cases{
        {"start", Level::warn, "A restart locks you out (0 of 3 ready)",
         "再起動すると締め出される（準備 0/3）"},
        {"partway", Level::warn, "A restart locks you out (1 of 3 ready)",
         "再起動すると締め出される（準備 1/3）"},
        {"ready", Level::info, "Everything is in place. Try it once at home",
         "準備はそろった。家で一度試す"},
        {"confirmed", Level::ok,
         "You can unlock it from outside after a restart (tried 2026-12-11)",
         "再起動しても外から鍵を開けられる（2026-12-11 に確認）"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto en = Samples::snapshot(c.name, Lang::en, now);
        const auto ja = Samples::snapshot(c.name, Lang::ja, now);
        // Both optionals are dereferenced below, so a missing one has to end the test here.
        ASSERT_TRUE(en && ja);
        const auto* reboot = find(en->report, CheckID::rebootLogin);
        ASSERT_NE(reboot, nullptr);
        EXPECT_EQ(reboot->level, c.level);
        EXPECT_EQ(reboot->title, c.en);
        EXPECT_EQ(find(ja->report, CheckID::rebootLogin)->title, c.ja);

        EXPECT_EQ(en->safeRestart, SafeRestart::Availability::available);
        EXPECT_EQ(en->userName, "you");
        EXPECT_NE(find(en->report, CheckID::powerRestart), nullptr);
        EXPECT_EQ(find(en->report, CheckID::lid), nullptr);
        EXPECT_EQ(find(en->report, CheckID::sleep)->title, "Never sleeps");
        EXPECT_EQ(find(en->report, CheckID::disk)->title, "200 GB of disk space free");
        EXPECT_EQ(en->report.checkedAt, now);
    }
}
