/*
 * Turns small hand-made reports into menu rows and the rows into plain text, and compares both
 * with fixed expectations. The helpers build results, steps and one full report. The tests pass a
 * report, a set of accepted check ids and a language to MenuModel::rows, then compare the rows by
 * value or hand them to MenuModel::describe and compare the string. Row comparisons pin structure
 * and flags, string comparisons pin wording, symbols and line breaks. The tests share only
 * constant data, so they can run in any order.
 */
#include "core/model/MenuModel.h"

#include <gtest/gtest.h>

using namespace quellin;

namespace {

// The group comes from the id through groupOf, so a test picks a group only by picking an id. The
// detail text is derived from the id as well, which leaves level, title and steps as the parts a
// test varies.
CheckResult result(CheckID id, Level level, std::string title, std::vector<CheckStep> steps = {}) {
    return CheckResult{id,
                       groupOf(id),
                       level,
                       std::move(title),
                       "detail of " + std::string(rawValue(id)),
                       std::nullopt,
                       std::nullopt,
                       std::move(steps)};
}

CheckStep step(std::string title, bool done) {
    return CheckStep{std::move(title), done, "why it matters", std::nullopt, std::nullopt};
}

// One of the three steps is done, which matches the title "Unlock over SSH: 1 of 3 ready" in
// fullReport. That title is a literal and is not computed from these flags, so change both
// together.
const std::vector<CheckStep> rebootSteps{
    step("Remote Login is on", true),
    step("Wired network", false),
    step("Relay at home", false),
};

// A report with results in all three groups, in the order an evaluation lists them.
Report fullReport() {
    // Tests address these results by index: 0 to 2 belong to the first group, 3 to 5 to the
    // restart group and 6 to the last. Moving an entry shifts the expected rows. The one failure
    // decides the verdict, and the three warnings do not enter its count of problems.
    return Report{
        timeFromUnixSeconds(1765000000),
        {
            result(CheckID::sleep, Level::ok, "Does not sleep"),
            result(CheckID::tailscale, Level::fail, "Tailscale is stopped"),
            result(CheckID::network, Level::info, "Network could not be read"),
            result(CheckID::powerRestart, Level::warn, "Does not start after a power cut"),
            result(CheckID::rebootLogin, Level::warn, "Unlock over SSH: 1 of 3 ready", rebootSteps),
            result(CheckID::osUpdate, Level::ok, "macOS updates wait for you"),
            result(CheckID::disk, Level::warn, "Little free space"),
        }};
}

} // namespace

TEST(MenuModel, EmptyReportIsOnlyTheVerdict) {
    const Report empty{timeFromUnixSeconds(0), {}};
    struct Case {
        Lang lang;
        const char* text;
    };
    for (const auto& c :
         {Case{Lang::en, "No problems found"}, Case{Lang::ja, "問題は見つかりませんでした"}}) {
        SCOPED_TRACE(std::string(rawValue(c.lang)));
        const auto rows = MenuModel::rows(empty, {}, c.lang);
        // The whole vector is compared, so a stray separator or header after the verdict would
        // fail here too.
        EXPECT_EQ(rows, std::vector<MenuRow>{MenuRow::verdict(c.text, Level::ok)});
        EXPECT_EQ(MenuModel::describe(rows, c.lang), std::string("[ok] ") + c.text);
    }
}

TEST(MenuModel, RowsFollowGroupsWithSeparatorBeforeEachAndStepsUnderTheirCheck) {
    const Report report = fullReport();
    const auto& r = report.results;
    // The steps sit directly behind r[4], the check that owns them, and before r[5] of the same
    // group. The separator comes before each header, also before the first one, where it parts the
    // groups from the verdict.
    const std::vector<MenuRow> expected{
        MenuRow::verdict("Not reachable as it stands (1 problem)", Level::fail),
        MenuRow::separator(),
        MenuRow::header("Reachable right now?"),
        MenuRow::check(r[0], false),
        MenuRow::check(r[1], false),
        MenuRow::check(r[2], false),
        MenuRow::separator(),
        MenuRow::header("Can you get back in after a restart?"),
        MenuRow::check(r[3], false),
        MenuRow::check(r[4], false),
        MenuRow::step(rebootSteps[0]),
        MenuRow::step(rebootSteps[1]),
        MenuRow::step(rebootSteps[2]),
        MenuRow::check(r[5], false),
        MenuRow::separator(),
        MenuRow::header("Other things that could cut it off"),
        MenuRow::check(r[6], false),
    };
    // Nothing is accepted, so even the three warnings carry a false flag.
    EXPECT_EQ(MenuModel::rows(report, {}, Lang::en), expected);
}

TEST(MenuModel, DescribesTheWholeMenuInBothLanguages) {
    const Report report = fullReport();
    const CheckIDSet accepted{CheckID::disk};

    // Rows are joined by single line breaks with none at the end, and a separator is an empty row,
    // which shows as a blank line. Steps are indented by four spaces and use an empty box when not
    // done. Disk is a warning and is accepted, so its warning sign gives way to the dash and the
    // title gets a suffix.
    EXPECT_EQ(MenuModel::describe(MenuModel::rows(report, accepted, Lang::en), Lang::en),
              "[fail] Not reachable as it stands (1 problem)\n"
              "\n"
              "-- Reachable right now? --\n"
              "✅ Does not sleep\n"
              "❌ Tailscale is stopped\n"
              "ℹ️ Network could not be read\n"
              "\n"
              "-- Can you get back in after a restart? --\n"
              "⚠️ Does not start after a power cut\n"
              "⚠️ Unlock over SSH: 1 of 3 ready\n"
              "    ✅ Remote Login is on\n"
              "    ⬜️ Wired network\n"
              "    ⬜️ Relay at home\n"
              "✅ macOS updates wait for you\n"
              "\n"
              "-- Other things that could cut it off --\n"
              "➖ Little free space (accepted)");

    // Check and step titles stay in English because they come from the report as they are. Only
    // the verdict, the headers and the accepted mark follow the language, and the Japanese mark
    // has full-width brackets with no space before them.
    EXPECT_EQ(MenuModel::describe(MenuModel::rows(report, accepted, Lang::ja), Lang::ja),
              "[fail] このままでは外から届きません（1件）\n"
              "\n"
              "-- いま外から届くか --\n"
              "✅ Does not sleep\n"
              "❌ Tailscale is stopped\n"
              "ℹ️ Network could not be read\n"
              "\n"
              "-- 再起動のあと戻れるか --\n"
              "⚠️ Does not start after a power cut\n"
              "⚠️ Unlock over SSH: 1 of 3 ready\n"
              "    ✅ Remote Login is on\n"
              "    ⬜️ Wired network\n"
              "    ⬜️ Relay at home\n"
              "✅ macOS updates wait for you\n"
              "\n"
              "-- そのほか、留守中に切れる原因 --\n"
              "➖ Little free space（承知済み）");
}

TEST(MenuModel, EmptyGroupsLeaveNoSeparatorOrHeader) {
    struct Case {
        const char* name;
        std::vector<CheckID> ids;
        std::string expected;
    };
    // The cases leave out the last group, the first two, and the middle one. The third shows that
    // a gap between two filled groups adds no second blank line.
    const std::vector<Case> cases{
        {"no away results",
         {CheckID::sleep, CheckID::powerRestart},
         "[ok] No problems found\n\n-- Reachable right now? --\n✅ sleep\n\n"
         "-- Can you get back in after a restart? --\n✅ powerRestart"},
        {"only away results",
         {CheckID::disk},
         "[ok] No problems found\n\n-- Other things that could cut it off --\n✅ disk"},
        {"no restart results",
         {CheckID::door, CheckID::tailscaleKey},
         "[ok] No problems found\n\n-- Reachable right now? --\n✅ door\n\n"
         "-- Other things that could cut it off --\n✅ tailscaleKey"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Report report{timeFromUnixSeconds(0), {}};
        for (const auto id : c.ids) {
            // The raw name of the id serves as the title, so the expected text can be read
            // straight from the list of ids.
            report.results.push_back(result(id, Level::ok, std::string(rawValue(id))));
        }
        EXPECT_EQ(MenuModel::describe(MenuModel::rows(report, {}, Lang::en), Lang::en), c.expected);
    }
}

TEST(MenuModel, OnlyWarningsAreShownAsAcceptedAndLeaveTheVerdict) {
    struct Case {
        const char* name;
        std::vector<CheckResult> results;
        CheckIDSet accepted;
        MenuRow verdict;
        std::vector<bool> shownAccepted; // per result, in report order
    };
    const auto disk = result(CheckID::disk, Level::warn, "Little free space");
    const auto power =
        result(CheckID::powerRestart, Level::warn, "Does not start after a power cut");
    const auto tailscale = result(CheckID::tailscale, Level::fail, "Tailscale is stopped");
    const auto network = result(CheckID::network, Level::info, "Network could not be read");
    const auto sleep = result(CheckID::sleep, Level::ok, "Does not sleep");
    // Accepting a warning takes it out of the count in the verdict: power and disk give "2
    // things", and with disk accepted "1 thing". When no warning is left the verdict returns to
    // ok. A failure, info or ok result ignores the set. Each case lists its results in group
    // order, so report order and row order agree when the flags are compared.
    const std::vector<Case> cases{
        {"the only warning accepted",
         {disk},
         {CheckID::disk},
         MenuRow::verdict("No problems found", Level::ok),
         {true}},
        {"one of two warnings accepted",
         {power, disk},
         {CheckID::disk},
         MenuRow::verdict("Reachable now. 1 thing could cut it off while you are away",
                          Level::warn),
         {false, true}},
        {"nothing accepted",
         {power, disk},
         {},
         MenuRow::verdict("Reachable now. 2 things could cut it off while you are away",
                          Level::warn),
         {false, false}},
        {"a failure in the accepted set stays a failure",
         {tailscale},
         {CheckID::tailscale},
         MenuRow::verdict("Not reachable as it stands (1 problem)", Level::fail),
         {false}},
        {"info and ok in the accepted set are not marked",
         {sleep, network},
         {CheckID::sleep, CheckID::network},
         MenuRow::verdict("No problems found", Level::ok),
         {false, false}},
        {"accepted warning beside a failure",
         {tailscale, disk},
         {CheckID::disk},
         MenuRow::verdict("Not reachable as it stands (1 problem)", Level::fail),
         {false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rows =
            MenuModel::rows(Report{timeFromUnixSeconds(0), c.results}, c.accepted, Lang::en);
        // Stops the test here, since front() on an empty vector is undefined.
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.front(), c.verdict);
        std::vector<bool> shown;
        for (const auto& row : rows) {
            // get_if gives null for the verdict, separator and header rows, so the list holds one
            // flag for each check row, in menu order.
            if (const auto* check = std::get_if<MenuRow::Check>(&row.value)) {
                shown.push_back(check->accepted);
            }
        }
        EXPECT_EQ(shown, c.shownAccepted);
    }
}

TEST(MenuModel, AcceptedFlagTakesPartInRowEquality) {
    const auto disk = result(CheckID::disk, Level::warn, "Little free space");
    // Without the flag in the comparison, the expected row lists in the other tests would match
    // even with wrong accepted marks.
    EXPECT_NE(MenuRow::check(disk, true), MenuRow::check(disk, false));
    EXPECT_EQ(MenuRow::check(disk, true), MenuRow::check(disk, true));
}

TEST(MenuModel, TitleMarksAcceptedWarningsPerLanguage) {
    const auto disk = result(CheckID::disk, Level::warn, "Little free space");
    struct Case {
        bool accepted;
        Lang lang;
        const char* expected;
    };
    // With the flag off the title comes back unchanged in both languages.
    const std::vector<Case> cases{
        {false, Lang::en, "Little free space"},
        {false, Lang::ja, "Little free space"},
        {true, Lang::en, "Little free space (accepted)"},
        {true, Lang::ja, "Little free space（承知済み）"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.lang)) + (c.accepted ? " accepted" : ""));
        EXPECT_EQ(MenuModel::title(disk, c.accepted, c.lang), c.expected);
    }
}

TEST(MenuModel, DescribeTakesEveryTextFromTheRows) {
    // Rows built in one language and described in the other keep their own texts; only the
    // accepted mark follows the describing language.
    const std::vector<MenuRow> rows{
        MenuRow::verdict("いまは届きます", Level::warn),
        MenuRow::header("Custom heading"),
        MenuRow::check(result(CheckID::lid, Level::warn, "蓋"), true),
        MenuRow::step(step("Done step", true)),
        MenuRow::separator(),
        MenuRow::check(result(CheckID::lid, Level::info, "Lid"), false),
    };
    EXPECT_EQ(MenuModel::describe(rows, Lang::en),
              "[warn] いまは届きます\n-- Custom heading --\n➖ 蓋 (accepted)\n    ✅ Done "
              "step\n\nℹ️ Lid");
    // No rows give an empty string, without a line break or a default verdict.
    EXPECT_EQ(MenuModel::describe({}, Lang::en), "");
    EXPECT_EQ(MenuModel::describe({}, Lang::ja), "");
}
