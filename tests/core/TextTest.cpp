/*
 * Checks the plain-text report: marks and labels, the verdict sentence, the rendered whole and the
 * dates. render() puts the verdict first and then the results under their group headings, with
 * details, fixes and steps indented below. The language is passed as an argument, but dates follow
 * the time zone of the process, so the date test sets the zone before it formats. The last test
 * covers the product constants and the line that tells which macOS was tried.
 */
#include "core/model/Text.h"

#include "core/base/Product.h"
#include "tests/support/ScopedEnvironment.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace quellin;
using quellin::testing::ScopedTimeZone;

namespace {

// The group comes from groupOf(id), so a test chooses the heading by choosing the id. The settings
// link and the steps start out empty; a test that needs them sets them on the returned value.
CheckResult result(CheckID id, Level level, std::string title, std::string detail,
                   std::optional<std::string> fix = std::nullopt) {
    return CheckResult{
        id,           groupOf(id), level, std::move(title), std::move(detail), std::move(fix),
        std::nullopt, {}};
}

} // namespace

TEST(Text, MarksAndLabelsInBothLanguages) {
    EXPECT_EQ(Text::mark(Level::ok), "\u2705");
    // The escapes show the variation selector U+FE0F, which cannot be seen in a literal emoji.
    // Info, warn and the open step carry it; ok, fail and the finished step do not.
    EXPECT_EQ(Text::mark(Level::info), "\u2139\uFE0F");
    EXPECT_EQ(Text::mark(Level::warn), "\u26A0\uFE0F");
    EXPECT_EQ(Text::mark(Level::fail), "\u274C");
    EXPECT_EQ(Text::stepMark(CheckStep{"t", true, "", {}, {}}), "\u2705");
    EXPECT_EQ(Text::stepMark(CheckStep{"t", false, "", {}, {}}), "\u2B1C\uFE0F");

    struct Case {
        // Expected texts first, then what the calls returned. All four are plain strings, so a row
        // with the languages swapped still compiles and fails only when the test runs.
        std::string ja, en, gotJa, gotEn;
    };
    const std::vector<Case> cases{
        {"いま外から届くか", "Reachable right now?", Text::groupTitle(CheckGroup::now, Lang::ja),
         Text::groupTitle(CheckGroup::now, Lang::en)},
        {"再起動のあと戻れるか", "Can you get back in after a restart?",
         Text::groupTitle(CheckGroup::restart, Lang::ja),
         Text::groupTitle(CheckGroup::restart, Lang::en)},
        {"そのほか、留守中に切れる原因", "Other things that could cut it off",
         Text::groupTitle(CheckGroup::away, Lang::ja),
         Text::groupTitle(CheckGroup::away, Lang::en)},
        {"直し方", "What to do", Text::fixLabel(Lang::ja), Text::fixLabel(Lang::en)},
        {"締め出されないための準備", "Getting Back In After a Restart", Text::guideTitle(Lang::ja),
         Text::guideTitle(Lang::en)},
        {"そろえられない場合の選択肢", "If you cannot or would rather not prepare",
         Text::alternativesTitle(Lang::ja), Text::alternativesTitle(Lang::en)},
        {"家にいるうちに試す", "Try it while you are at home", Text::rehearsalTitle(Lang::ja),
         Text::rehearsalTitle(Lang::en)},
        {"締め出されたときの手順カード", "The card for when you are locked out",
         Text::cardTitle(Lang::ja), Text::cardTitle(Lang::en)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.gotJa, c.ja);
        EXPECT_EQ(c.gotEn, c.en);
    }
}

TEST(Text, VerdictSentences) {
    struct Case {
        Level level;
        int warnings, failures;
        const char* en;
        const char* ja;
    };
    // The level picks the sentence and also which count goes into it: fail with 2 warnings and 1
    // failure says "1 problem" and leaves the warnings out. In English only a count of exactly 1
    // is singular, so 0 gives "0 things". Ok and info share one sentence.
    const std::vector<Case> cases{
        {Level::ok, 0, 0, "No problems found", "問題は見つかりませんでした"},
        {Level::info, 0, 0, "No problems found", "問題は見つかりませんでした"},
        {Level::warn, 1, 0, "Reachable now. 1 thing could cut it off while you are away",
         "いまは届きます。留守中に切れる恐れが1件あります"},
        {Level::warn, 3, 0, "Reachable now. 3 things could cut it off while you are away",
         "いまは届きます。留守中に切れる恐れが3件あります"},
        {Level::warn, 0, 0, "Reachable now. 0 things could cut it off while you are away",
         "いまは届きます。留守中に切れる恐れが0件あります"},
        {Level::fail, 2, 1, "Not reachable as it stands (1 problem)",
         "このままでは外から届きません（1件）"},
        {Level::fail, 0, 12, "Not reachable as it stands (12 problems)",
         "このままでは外から届きません（12件）"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.en);
        EXPECT_EQ(Text::verdict(c.level, c.warnings, c.failures, Lang::en), c.en);
        EXPECT_EQ(Text::verdict(c.level, c.warnings, c.failures, Lang::ja), c.ja);
    }
}

TEST(Text, RenderOfEmptyReportIsTheVerdictLine) {
    // No results means no headings, and the verdict line ends without a newline.
    EXPECT_EQ(Text::render(Report{}, Lang::en), "No problems found");
    EXPECT_EQ(Text::render(Report{}, Lang::ja), "問題は見つかりませんでした");
}

TEST(Text, RenderWritesGroupsDetailsFixesAndSteps) {
    // The blank line and the closing newline in the detail do not reach the output. "Line A" and
    // "Line B" follow each other directly, both indented by three spaces.
    auto reboot =
        result(CheckID::rebootLogin, Level::warn, "A restart locks you out (1 of 2 ready)",
               "Line A\n\nLine B\n", "Put the items in place.");
    reboot.settingsURL = "x-apple.systempreferences:never-written";
    // A finished step is written as mark and title. The open step adds its fix, indented by six
    // spaces to show that it belongs to the step and not to the result above. The details of both
    // steps are left out.
    reboot.steps = {CheckStep{"Remote Login is on", true, "step detail never written", std::nullopt,
                              std::nullopt},
                    CheckStep{"A relay at home", false, "none", "Set one up.", std::nullopt}};
    // An ok result is written as its title alone, while info, warn and fail also write their
    // detail. With one fail and one warn in the report, the fail decides the verdict, which
    // therefore counts 1 problem and does not mention the warning.
    const Report report{
        Time{},
        {
            result(CheckID::sleep, Level::ok, "Never sleeps", "An ok detail is not written."),
            result(CheckID::network, Level::fail, "Not connected to the network",
                   "With no network connection this Mac cannot be reached from outside.",
                   "Check the Wi-Fi or Ethernet connection."),
            reboot,
            result(CheckID::disk, Level::info, "Could not read free disk space",
                   "Free space on the startup disk could not be read."),
        }};
    EXPECT_EQ(Text::render(report, Lang::en),
              "Not reachable as it stands (1 problem)\n"
              "\n"
              "■ Reachable right now?\n"
              "✅ Never sleeps\n"
              "❌ Not connected to the network\n"
              "   With no network connection this Mac cannot be reached from outside.\n"
              "   What to do: Check the Wi-Fi or Ethernet connection.\n"
              "\n"
              "■ Can you get back in after a restart?\n"
              "⚠️ A restart locks you out (1 of 2 ready)\n"
              "   Line A\n"
              "   Line B\n"
              "   What to do: Put the items in place.\n"
              "   ✅ Remote Login is on\n"
              "   ⬜️ A relay at home\n"
              "      What to do: Set one up.\n"
              "\n"
              "■ Other things that could cut it off\n"
              "ℹ️ Could not read free disk space\n"
              "   Free space on the startup disk could not be read.");
}

TEST(Text, RenderCountsAcceptedWarningsAndUsesJapaneseLabels) {
    // The report is given neither a level nor a count; the verdict's count of 1 comes from its
    // single warn result. The two groups without results leave no heading behind.
    const Report report{Time{},
                        {result(CheckID::osUpdate, Level::warn, "macOS が自動で更新・再起動する",
                                "自動インストールがオンです。", "オフにします。")}};
    EXPECT_EQ(Text::render(report, Lang::ja), "いまは届きます。留守中に切れる恐れが1件あります\n"
                                              "\n"
                                              "■ 再起動のあと戻れるか\n"
                                              "⚠️ macOS が自動で更新・再起動する\n"
                                              "   自動インストールがオンです。\n"
                                              "   直し方: オフにします。");
}

TEST(Text, DatesUseTheProcessTimeZone) {
    // Close enough to midnight that the zone decides the date: nine hours ahead, in Tokyo, it is
    // already 08:59 on the 7th, while five hours behind, in New York in winter, it is 18:59 on the
    // 6th.
    const auto justBeforeMidnightUTC =
        timeFromUnixSeconds(1'765'065'540.9); // 2025-12-06 23:59:00.9 UTC
    {
        // The guard lives only as long as its block, so the zones do not overlap and each
        // formatting call runs under the one set just above it.
        ScopedTimeZone utc("UTC");
        EXPECT_EQ(Text::day(justBeforeMidnightUTC), "2025-12-06");
        EXPECT_EQ(Text::dayAndTime(justBeforeMidnightUTC), "2025-12-06 23:59");
    }
    {
        ScopedTimeZone tokyo("Asia/Tokyo");
        EXPECT_EQ(Text::day(justBeforeMidnightUTC), "2025-12-07");
        EXPECT_EQ(Text::dayAndTime(justBeforeMidnightUTC), "2025-12-07 08:59");
    }
    {
        ScopedTimeZone newYork("America/New_York");
        EXPECT_EQ(Text::dayAndTime(justBeforeMidnightUTC), "2025-12-06 18:59");
    }
}

// The version and the tried macOS are written out again in the expected lines, so raising either
// one means changing this test too.
TEST(Product, ConstantsAndVerifiedOnLine) {
    EXPECT_EQ(Product::name, "Doravik Check");
    EXPECT_EQ(Product::identifier, "com.doravik.check");
    EXPECT_EQ(Product::fileName, "DoravikCheck");
    EXPECT_EQ(Product::urlScheme, "doravikcheck");
    EXPECT_EQ(version, "0.10.4");
    EXPECT_TRUE(VerifiedOn::isSame(27, 2));
    // The minor number counts as well: 27.3 is not the same as 27.2.
    EXPECT_FALSE(VerifiedOn::isSame(27, 3));
    EXPECT_EQ(VerifiedOn::line(27, 2, Lang::en), "Doravik Check 0.10.4 (tried on macOS 27.2)");
    EXPECT_EQ(VerifiedOn::line(27, 2, Lang::ja),
              "Doravik Check 0.10.4（macOS 27.2 で確かめています）");
    // Here only the major number differs, and that is enough for the longer sentence, which names
    // both the tried system and the running one. A version of 0.0 is printed as it is, with no
    // special wording.
    EXPECT_EQ(VerifiedOn::line(26, 2, Lang::en),
              "Doravik Check 0.10.4 (tried only on macOS 27.2; this Mac runs 26.2)");
    EXPECT_EQ(VerifiedOn::line(0, 0, Lang::ja),
              "Doravik Check 0.10.4（確かめたのは macOS 27.2 だけ。この Mac は 0.0）");
}
