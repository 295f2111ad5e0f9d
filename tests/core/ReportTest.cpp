/*
 * Checks how a Report sums up its results and how it survives a trip through JSON. The helpers
 * build small results and wrap them in a report with a fixed time. The first tests ask that report
 * for its overall level, its counts and the results of one group, with and without a set of
 * accepted checks. The later ones pin the enum spellings, compare the encoded text character by
 * character, and damage a good object one key at a time to see decoding refuse it.
 */
#include "core/model/Report.h"

#include "core/base/JsonCoding.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace quellin;

namespace {

// The group is derived from the id, so a test can't build a result whose group contradicts it.
// `fix` and `steps` stay unset, which later tests rely on.
CheckResult result(CheckID id, Level level) {
    CheckResult r;
    r.id = id;
    r.group = groupOf(id);
    r.level = level;
    r.title = std::string(rawValue(id));
    r.detail = "detail";
    return r;
}

Report reportOf(std::vector<CheckResult> results) {
    return Report{timeFromUnixSeconds(1'800'000'000), std::move(results)};
}

} // namespace

// With no results there is nothing to raise the level, so the overall falls back to ok.
TEST(Report, EmptyReportIsOkWithZeroCounts) {
    const auto report = reportOf({});
    EXPECT_EQ(report.overall(), Level::ok);
    for (const auto level : {Level::ok, Level::info, Level::warn, Level::fail}) {
        EXPECT_EQ(report.count(level), 0);
    }
}

TEST(Report, OverallFollowsCountsAndAcceptedWarnings) {
    struct Case {
        const char* name;
        std::vector<CheckResult> results;
        CheckIDSet accepted;
        Level overall;
        Level overallIgnoringAccepted;
    };
    // Info doesn't lift the overall above ok. Accepting a check silences its warning but never its
    // failure. In "other warn remains", osUpdate is accepted and disk is not, so one warning is
    // left and the overall stays warn.
    const std::vector<Case> cases{
        {"info only",
         {result(CheckID::sleep, Level::ok), result(CheckID::network, Level::info)},
         {},
         Level::ok,
         Level::ok},
        {"accepted warn",
         {result(CheckID::osUpdate, Level::warn)},
         {CheckID::osUpdate},
         Level::warn,
         Level::ok},
        {"accepted fail still fails",
         {result(CheckID::door, Level::fail)},
         {CheckID::door},
         Level::fail,
         Level::fail},
        {"other warn remains",
         {result(CheckID::osUpdate, Level::warn), result(CheckID::disk, Level::warn)},
         {CheckID::osUpdate},
         Level::warn,
         Level::warn},
        {"fail beats warn",
         {result(CheckID::osUpdate, Level::warn), result(CheckID::sleep, Level::fail)},
         {},
         Level::fail,
         Level::fail},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto report = reportOf(c.results);
        EXPECT_EQ(report.overall(), c.overall);
        EXPECT_EQ(report.overall(c.accepted), c.overallIgnoringAccepted);
    }
}

TEST(Report, AcceptedSetOnlyAffectsWarnCounts) {
    const auto report =
        reportOf({result(CheckID::osUpdate, Level::warn), result(CheckID::door, Level::fail),
                  result(CheckID::network, Level::info), result(CheckID::sleep, Level::ok)});
    // All four checks are accepted, yet only the warn count drops, from 1 to 0. The other levels
    // keep their count of 1.
    const CheckIDSet accepted{CheckID::osUpdate, CheckID::door, CheckID::network, CheckID::sleep};
    EXPECT_EQ(report.count(Level::warn, accepted), 0);
    EXPECT_EQ(report.count(Level::warn), 1);
    EXPECT_EQ(report.count(Level::fail, accepted), 1);
    EXPECT_EQ(report.count(Level::info, accepted), 1);
    EXPECT_EQ(report.count(Level::ok, accepted), 1);
}

TEST(Report, ResultsInGroupKeepReportOrder) {
    const auto report =
        reportOf({result(CheckID::sleep, Level::ok), result(CheckID::rebootLogin, Level::warn),
                  result(CheckID::door, Level::ok), result(CheckID::osUpdate, Level::ok)});
    const auto now = report.resultsIn(CheckGroup::now);
    // Stops the test before now[0] and now[1] are read if the filter returned too few. sleep and
    // door keep their relative order although rebootLogin stood between them.
    ASSERT_EQ(now.size(), 2u);
    EXPECT_EQ(now[0].id, CheckID::sleep);
    EXPECT_EQ(now[1].id, CheckID::door);
    EXPECT_TRUE(report.resultsIn(CheckGroup::away).empty());
}

TEST(Report, RawValuesRoundTripAndRejectOtherSpellings) {
    for (const auto id : allCheckIDs) {
        EXPECT_EQ(parseCheckID(rawValue(id)), id);
    }
    // A round trip alone would still pass if writing and parsing changed together, so one spelling
    // is fixed literally. Parsing is case-sensitive, and a mismatch gives nullopt.
    EXPECT_EQ(rawValue(CheckID::tailscaleKey), "tailscaleKey");
    EXPECT_EQ(parseCheckID("TailscaleKey"), std::nullopt);
    EXPECT_EQ(parseLevel("warn"), Level::warn);
    EXPECT_EQ(parseLevel("WARN"), std::nullopt);
    EXPECT_EQ(parseCheckGroup("away"), CheckGroup::away);
    EXPECT_EQ(groupOf(CheckID::tailscaleKey), CheckGroup::away);
    EXPECT_EQ(groupOf(CheckID::door), CheckGroup::now);
    EXPECT_EQ(groupOf(CheckID::powerRestart), CheckGroup::restart);
}

TEST(ReportCoding, WritesExactKeysAndLeavesAbsentOptionalsOut) {
    auto withSteps = result(CheckID::rebootLogin, Level::warn);
    withSteps.fix = "fix it";
    withSteps.steps = {CheckStep{"Remote Login", true, "on", std::nullopt, std::nullopt},
                       CheckStep{"Relay", false, "none", "add one", "x-apple.systempreferences:a"}};
    // A quarter of a second is exact in binary, so it prints as .25 and compares equal after
    // decoding.
    const Report report{timeFromUnixSeconds(1'765'000'000.25), {withSteps}};

    const nlohmann::json json = report;
    // nlohmann::json keeps object keys sorted, so the expected text is alphabetical whatever the
    // order of the struct members. The first step has neither `fix` nor `settingsURL`: absent
    // optionals are left out, not written as null.
    EXPECT_EQ(
        json.dump(),
        R"({"checkedAt":"2025-12-06T05:46:40.25Z","results":[{"detail":"detail","fix":"fix it",)"
        R"("group":"restart","id":"rebootLogin","level":"warn","steps":[{"detail":"on","done":true,)"
        R"("title":"Remote Login"},{"detail":"none","done":false,"fix":"add one",)"
        R"("settingsURL":"x-apple.systempreferences:a","title":"Relay"}],"title":"rebootLogin"}]})");

    const auto decoded = json.get<Report>();
    EXPECT_EQ(decoded.checkedAt, report.checkedAt);
    EXPECT_EQ(decoded.results, report.results);
}

TEST(ReportCoding, StrictReadingRejectsMissingOrMistypedKeys) {
    const nlohmann::json good = result(CheckID::disk, Level::ok);
    struct Case {
        const char* name;
        nlohmann::json json;
    };
    // Both lambdas edit a copy, so `good` stays intact for the other rows and for the last check.
    auto without = [&](const char* key) {
        auto copy = good;
        copy.erase(key);
        return copy;
    };
    auto with = [&](const char* key, nlohmann::json value) {
        auto copy = good;
        copy[key] = std::move(value);
        return copy;
    };
    // `steps` must be present even when empty, whereas `fix` may be missing but not have the wrong
    // type.
    const std::vector<Case> cases{
        {"no id", without("id")},
        {"no steps", without("steps")},
        {"unknown level", with("level", "severe")},
        {"numeric level", with("level", 2)},
        {"steps as an object", with("steps", nlohmann::json::object())},
        {"numeric title", with("title", 3)},
        {"fix as number", with("fix", 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW((void)c.json.get<CheckResult>(), coding::DecodingError);
    }
    // The control case: the unedited object decodes, so the failures above come from the edits.
    EXPECT_NO_THROW((void)good.get<CheckResult>());
}
