/*
 * Checks how check results become notifications: which results count as problems, when each is
 * announced, and the wording in English and Japanese. ProblemAlert::problems filters a report,
 * step decides what is due, and title and body turn the due results into text. step keeps nothing
 * between calls, so its caller has to pass the returned state into the next call, as run does
 * here. The time is an argument too, so hours of waiting are tested without sleeping.
 */
#include "core/alerts/ProblemAlert.h"

#include <gtest/gtest.h>

using namespace quellin;

namespace {

// Only fills the time of the reports; no expected result depends on it. The literal is valid, so
// the parsed value can be dereferenced directly.
const Time start = *parseRfc3339("2026-12-16T12:00:00Z");

// `seconds` into the test on the steady clock.
SteadyTime at(double seconds) {
    // t = 0 becomes 1000 s on the clock and t = 45 becomes 1045 s. Only the differences matter to
    // the expected results.
    return steadyFromSeconds(1000 + seconds);
}

// Builds a result with just the fields these tests look at. Without a title it takes the check's
// own name, so tests about timing need not invent one.
CheckResult result(CheckID id, Level level, std::string title = {},
                   std::vector<CheckStep> steps = {}) {
    if (title.empty()) {
        title = std::string(rawValue(id));
    }
    return CheckResult{id, groupOf(id),  level,        std::move(title),
                       "", std::nullopt, std::nullopt, std::move(steps)};
}

// Makes one step of a check's instructions; it has nothing to do with ProblemAlert::step, which is
// always called by its qualified name.
CheckStep step(std::string title, bool done) {
    return CheckStep{std::move(title), done, "", std::nullopt, std::nullopt};
}

// Keeps the order, so comparing the ids also checks the order of the results.
std::vector<CheckID> ids(const std::vector<CheckResult>& results) {
    std::vector<CheckID> out;
    for (const auto& r : results) {
        out.push_back(r.id);
    }
    return out;
}

// One check run as the alert sees it: which problems are present, and which of them the
// step is expected to announce.
struct Tick {
    // Seconds since the start of the test, turned into clock time by `at`. Ticks are listed in
    // rising order because each one builds on the state left by the one before.
    double seconds;
    std::vector<CheckID> present;
    // Compared in order; an empty list means the step must stay silent.
    std::vector<CheckID> announced;
};

// Runs the ticks through `step` from `state`, one problem result per present id, and
// returns the final state.
ProblemAlert::State run(ProblemAlert::State state, const std::vector<Tick>& ticks) {
    for (const auto& tick : ticks) {
        SCOPED_TRACE("t = " + std::to_string(tick.seconds));
        std::vector<CheckResult> problems;
        for (const auto id : tick.present) {
            // The level is warn for every id, even one that was known as a failure before, so the
            // expected announcements rest on the ids alone.
            problems.push_back(result(id, Level::warn));
        }
        auto outcome = ProblemAlert::step(state, problems, at(tick.seconds));
        EXPECT_EQ(ids(outcome.announce), tick.announced);
        // Carries the first-seen times and the announced ids into the next tick. Without this
        // every tick would look like the first and nothing would ever settle.
        state = std::move(outcome.next);
    }
    return state;
}

} // namespace

TEST(ProblemAlert, ProblemsAreFailuresAndUnacceptedWarnings) {
    // Holds passing, informational, warning and failing results mixed together, so each case shows
    // both what is kept and that the report's order is preserved.
    const Report report{start,
                        {
                            result(CheckID::sleep, Level::ok),
                            result(CheckID::disk, Level::warn),
                            result(CheckID::network, Level::info),
                            result(CheckID::tailscale, Level::fail),
                            result(CheckID::powerRestart, Level::warn),
                            result(CheckID::door, Level::fail),
                        }};
    struct Case {
        const char* name;
        CheckIDSet accepted;
        std::vector<CheckID> expected;
    };
    // Accepting silences a warning but never a failure: with tailscale and door accepted, all four
    // problems remain. Accepting a check that is ok or info has nothing to remove.
    const std::vector<Case> cases{
        {"nothing accepted",
         {},
         {CheckID::disk, CheckID::tailscale, CheckID::powerRestart, CheckID::door}},
        {"an accepted warning is no problem",
         {CheckID::disk},
         {CheckID::tailscale, CheckID::powerRestart, CheckID::door}},
        {"an accepted failure still is",
         {CheckID::tailscale, CheckID::door},
         {CheckID::disk, CheckID::tailscale, CheckID::powerRestart, CheckID::door}},
        {"accepted ok and info change nothing",
         {CheckID::sleep, CheckID::network},
         {CheckID::disk, CheckID::tailscale, CheckID::powerRestart, CheckID::door}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ids(ProblemAlert::problems(report, c.accepted)), c.expected);
    }
    EXPECT_TRUE(ProblemAlert::problems(Report{start, {}}, {}).empty());
}

TEST(ProblemAlert, AnnouncesOnceAfterTheSettleTime) {
    // The settle time is 45 s from the first sighting, the boundary included: silent at 44.999,
    // announced at 45, and silent again at 105 and 3600 because the id is now in the announced
    // set.
    const auto last = run({}, {
                                  {0, {CheckID::disk}, {}},
                                  {44, {CheckID::disk}, {}},
                                  {44.999, {CheckID::disk}, {}},
                                  {45, {CheckID::disk}, {CheckID::disk}},
                                  {105, {CheckID::disk}, {}},
                                  {3600, {CheckID::disk}, {}},
                              });
    // The first-seen time stays at 0 through all the later ticks; moving it along with each
    // sighting would keep the problem from ever settling.
    EXPECT_EQ(last, (ProblemAlert::State{{{CheckID::disk, at(0)}}, {CheckID::disk}}));
}

// Both halves hinge on one tick without the problem, which has to erase its first-seen time and
// any record of its announcement.
TEST(ProblemAlert, ProblemThatGoesAwayStartsAfresh) {
    {
        SCOPED_TRACE("announced, gone, back");
        // Gone at 50 and back at 60, so the new wait ends at 60 + 45 = 105, and 104 is still too
        // early.
        run({}, {
                    {0, {CheckID::disk}, {}},
                    {45, {CheckID::disk}, {CheckID::disk}},
                    {50, {}, {}},
                    {60, {CheckID::disk}, {}},
                    {104, {CheckID::disk}, {}},
                    {105, {CheckID::disk}, {CheckID::disk}},
                });
    }
    {
        SCOPED_TRACE("gone before it was announced");
        // Seen at 0, gone at 30, back at 40, so it is due at 40 + 45 = 85. Had the first sighting
        // survived the gap, the tick at 84 would already announce it.
        run({}, {
                    {0, {CheckID::disk}, {}},
                    {30, {}, {}},
                    {40, {CheckID::disk}, {}},
                    {84, {CheckID::disk}, {}},
                    {85, {CheckID::disk}, {CheckID::disk}},
                });
    }
}

TEST(ProblemAlert, NoProblemsForgetsEverything) {
    // Covers the possible mixtures: disk is both timed and announced, door is only timed, and
    // sleep is only announced.
    const ProblemAlert::State busy{{{CheckID::disk, at(0)}, {CheckID::door, at(10)}},
                                   {CheckID::disk, CheckID::sleep}};
    const auto outcome = ProblemAlert::step(busy, {}, at(100));
    EXPECT_TRUE(outcome.announce.empty());
    // Equal to a new state, so even sleep, which had no first-seen time, is forgotten.
    EXPECT_EQ(outcome.next, ProblemAlert::State{});
}

// Each id has its own clock: disk is seen at 0 and due at 45, door is seen at 10 and due at 55.
// When both are due at once, the order comes from the problems passed to that step, so door leads
// at 60 although disk was listed first at 0.
TEST(ProblemAlert, EachProblemSettlesOnItsOwnAndKeepsTheGivenOrder) {
    run({}, {
                {0, {CheckID::disk}, {}},
                {10, {CheckID::door, CheckID::disk}, {}},
                {45, {CheckID::door, CheckID::disk}, {CheckID::disk}},
                {55, {CheckID::door, CheckID::disk}, {CheckID::door}},
            });
    // Both due in the same step: announced in the order the problems were given.
    run({}, {
                {0, {CheckID::disk, CheckID::door}, {}},
                {60, {CheckID::door, CheckID::disk}, {CheckID::door, CheckID::disk}},
            });
}

// Shows that knowing a problem lasts only as long as the problem does. Door appears at 100 and is
// due at 145. Disk is known from the start, is missing at 1060 and returns at 1120, so it is
// announced at 1120 + 45 = 1165.
TEST(ProblemAlert, KnownProblemsAreNeverAnnouncedWhileTheyLast) {
    const auto known = ProblemAlert::State::knowing(
        {result(CheckID::disk, Level::warn), result(CheckID::tailscale, Level::fail)});
    // Known ids go straight into the announced set without a first-seen time, so they need no
    // settling and cause no announcement.
    EXPECT_EQ(known, (ProblemAlert::State{{}, {CheckID::disk, CheckID::tailscale}}));

    // A new problem still settles and is announced; a known one that goes away and comes
    // back is news again.
    run(known, {
                   {0, {CheckID::disk, CheckID::tailscale}, {}},
                   {45, {CheckID::disk, CheckID::tailscale}, {}},
                   {100, {CheckID::disk, CheckID::tailscale, CheckID::door}, {}},
                   {145, {CheckID::disk, CheckID::tailscale, CheckID::door}, {CheckID::door}},
                   {1000, {CheckID::disk, CheckID::tailscale, CheckID::door}, {}},
                   {1060, {CheckID::tailscale, CheckID::door}, {}},
                   {1120, {CheckID::disk, CheckID::tailscale, CheckID::door}, {}},
                   {1165, {CheckID::disk, CheckID::tailscale, CheckID::door}, {CheckID::disk}},
               });

    // The announced set alone, as kept across a restart of the application, is enough.
    run(ProblemAlert::State{{}, {CheckID::disk}}, {
                                                      {0, {CheckID::disk}, {}},
                                                      {600, {CheckID::disk}, {}},
                                                  });
}

// A single failure anywhere in the list decides the title. It comes last in the second case, so a
// title chosen from the first result alone would be wrong.
TEST(ProblemAlert, TitleNamesFailuresFirst) {
    struct Case {
        const char* name;
        std::vector<CheckResult> announce;
        const char* en;
        const char* ja;
    };
    const std::vector<Case> cases{
        {"warnings only",
         {result(CheckID::disk, Level::warn), result(CheckID::lid, Level::warn)},
         "Something could now cut this Mac off",
         "留守中に切れる恐れが出ました"},
        {"a failure among warnings",
         {result(CheckID::disk, Level::warn), result(CheckID::tailscale, Level::fail)},
         "Not reachable as it stands",
         "このままでは外から届きません"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ProblemAlert::title(c.announce, Lang::en), c.en);
        EXPECT_EQ(ProblemAlert::title(c.announce, Lang::ja), c.ja);
    }
}

TEST(ProblemAlert, BodyListsFailuresFirstAtMostThreeWithUndoneSteps) {
    const auto fail1 = result(CheckID::tailscale, Level::fail, "Tailscale is stopped");
    const auto fail2 = result(CheckID::door, Level::fail, "No way in");
    const auto disk = result(CheckID::disk, Level::warn, "Little free space");
    const auto power =
        result(CheckID::powerRestart, Level::warn, "Does not start after a power cut");
    const auto lid = result(CheckID::lid, Level::warn, "Lid closed");
    // A finished step stands between two open ones, so the text has to pick out the open ones and
    // join them without leaving a gap.
    const auto reboot = result(
        CheckID::rebootLogin, Level::warn, "Unlock over SSH",
        {step("Remote Login", false), step("Wired network", true), step("Relay at home", false)});
    // Has steps but none left to do, so no colon or empty list may follow its title.
    const auto allDone =
        result(CheckID::keyDeposit, Level::warn, "Key left", {step("Deposit", true)});

    struct Case {
        const char* name;
        std::vector<CheckResult> announce;
        std::string en;
        std::string ja;
    };
    // Failures move to the front, warnings keep their given order, and only then is the list cut
    // to three lines with the rest counted: four results give "1 more", five give "2 more".
    // Cutting first would drop both failures in the second case, where they stand fourth and
    // fifth. Titles come from the results untranslated, so the two languages differ only in the
    // separators and the line with the count.
    const std::vector<Case> cases{
        {"one failure after three warnings, one left over",
         {disk, power, fail1, lid},
         "Tailscale is stopped\nLittle free space\nDoes not start after a power cut\nand 1 more",
         "Tailscale is stopped\nLittle free space\nDoes not start after a power cut\nほか1件"},
        {"two left over",
         {disk, power, lid, fail1, fail2},
         "Tailscale is stopped\nNo way in\nLittle free space\nand 2 more",
         "Tailscale is stopped\nNo way in\nLittle free space\nほか2件"},
        {"exactly three",
         {disk, fail2, power},
         "No way in\nLittle free space\nDoes not start after a power cut",
         "No way in\nLittle free space\nDoes not start after a power cut"},
        {"undone steps follow the title",
         {reboot},
         "Unlock over SSH: Remote Login; Relay at home",
         "Unlock over SSH：Remote Login、Relay at home"},
        {"steps all done leave the title alone", {allDone}, "Key left", "Key left"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ProblemAlert::body(c.announce, Lang::en), c.en);
        EXPECT_EQ(ProblemAlert::body(c.announce, Lang::ja), c.ja);
    }
}

// Pins the fixed texts word for word in both languages, so a change of wording has to be made here
// as well.
TEST(ProblemAlert, SwitchTexts) {
    struct Case {
        const char* name;
        // A plain function pointer, so one table can hold all the text functions; each takes only
        // the language.
        std::string (*text)(Lang);
        const char* en;
        const char* ja;
    };
    // Adjacent literals join into one string without a separator, so spaces have to be written
    // inside the quotes, and a break in the Japanese text adds none.
    const std::vector<Case> cases{
        {"menu title", ProblemAlert::menuTitle, "Notify Me When It Gets Worse", "悪くなったら通知"},
        {"confirmation title", ProblemAlert::confirmationTitle, "Notifications are on",
         "通知をオンにしました"},
        {"confirmation body", ProblemAlert::confirmationBody,
         "When a check gets worse, Doravik Check tells you here on this Mac. Nothing is sent off "
         "the Mac. "
         "While the screen is shared, a remote desktop session included, macOS may only list it in "
         "Notification Center.",
         "点検の結果が悪くなったら、この Mac に通知します。通知は Mac の外には送りません。"
         "画面を共有しているあいだ（リモート操作中も含みます）は、macOS "
         "の設定によっては、通知センターにだけ入ります。"},
        {"denied title", ProblemAlert::deniedTitle, "Notifications are not allowed",
         "通知が許可されていません"},
        {"denied body", ProblemAlert::deniedBody,
         "Under Notifications in System Settings, select Doravik Check and turn on Allow "
         "notifications, "
         "then choose this menu item again. In the prompt macOS shows, choose Allow from the "
         "Options button; "
         "clicking the prompt itself does not allow them.",
         "システム設定の「通知」で Doravik Check "
         "を選び、「通知を許可」をオンにしてから、もう一度このメニューを選びます。"
         "macOS "
         "が尋ねる画面では、「オプション」から「許可」を選びます（画面そのものをクリックしても許可"
         "にはなりません）。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.text(Lang::en), c.en);
        EXPECT_EQ(c.text(Lang::ja), c.ja);
    }
}
