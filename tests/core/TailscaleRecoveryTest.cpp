/*
 * Pins down how a stopped Tailscale is brought back and what the user is told about it. action()
 * and isUp() reduce a Tailscale state to a needed action and an up flag; step() takes these with
 * the previous State and the time, and answers with an act, a notice and the next State. Time is
 * an argument, so an outage of half an hour plays through without waiting. The next State has to
 * be passed into the following step, or the attempts and waits would start over. The remaining
 * tests compare the texts in English and Japanese.
 */
#include "core/alerts/TailscaleRecovery.h"

#include "tests/support/ScopedEnvironment.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

using namespace quellin;
using quellin::testing::ScopedTimeZone;
using TailscaleRecovery::Action;
using TailscaleRecovery::Notice;
using TailscaleRecovery::State;

namespace {

// A time of the test's day on the steady clock, "HH:MM:SS" after its zero.
SteadyTime clock(const std::string& hms) {
    // Reads fixed positions, so the two-digit form is required. "12:00:30" gives 12 * 3600 + 0 *
    // 60 + 30 = 43230 seconds.
    return steadyFromSeconds(std::stoi(hms.substr(0, 2)) * 3600 + std::stoi(hms.substr(3, 2)) * 60 +
                             std::stoi(hms.substr(6, 2)));
}

// Gives an absent action a word of its own, so that a failed comparison prints "none" or the
// action's raw value.
std::string describe(const std::optional<Action>& action) {
    return action ? std::string(rawValue(*action)) : "none";
}

// One check as the watchdog sees it, and what the step should answer.
struct Tick {
    // Read by clock(). The waits are differences between these times, so the rows of a run are
    // listed in time order within one day.
    std::string time;
    std::optional<Action> needed;
    // Separate from needed, because Tailscale can be down with no action that would help, as when
    // it needs a login.
    bool up;
    std::optional<Action> act;
    std::optional<Notice> notice;
    int attempts; // of the next state
};

// Runs the ticks through `step` from `state` and returns the final state.
State run(State state, const std::vector<Tick>& ticks) {
    for (const auto& tick : ticks) {
        SCOPED_TRACE(tick.time + " needed " + describe(tick.needed) + (tick.up ? " up" : " down"));
        const auto result = TailscaleRecovery::step(state, tick.needed, tick.up, clock(tick.time));
        EXPECT_EQ(describe(result.act), describe(tick.act));
        EXPECT_EQ(result.notice, tick.notice);
        EXPECT_EQ(result.next.attempts, tick.attempts);
        // The count alone would not show that the time and kind of the try were stored. Later
        // ticks depend on both: the retry wait runs from the time, and a changed need is
        // recognised by the kind.
        if (result.act) {
            EXPECT_EQ(result.next.lastAttempt, clock(tick.time));
            EXPECT_EQ(result.next.lastAction, result.act);
        }
        // A failed EXPECT does not stop the loop, so one wrong step can make later ticks fail as
        // well. The first trace in the output is the one to read.
        state = result.next;
    }
    return state;
}

} // namespace

TEST(TailscaleRecovery, DecisionsFromTheTailscaleState) {
    struct Case {
        const char* name;
        TailscaleState state;
        std::optional<Action> action;
        bool up;
        const char* summary;
    };
    // Only the exact word "Stopped" asks for connect, even when the online flag is set, and only
    // "Running" together with online counts as up. Launch is for a Tailscale that is installed but
    // not running. The other states give neither an action nor up, and step() then leaves an
    // outage as it stands.
    const std::vector<Case> cases{
        {"stopped", TailscaleState::running("Stopped", false), Action::connect, false,
         "Stopped offline"},
        {"stopped but online", TailscaleState::running("Stopped", true), Action::connect, false,
         "Stopped online"},
        {"state word is case-sensitive", TailscaleState::running("stopped", false), std::nullopt,
         false, "stopped offline"},
        {"running and online", TailscaleState::running("Running", true), std::nullopt, true,
         "Running online"},
        {"running but offline", TailscaleState::running("Running", false), std::nullopt, false,
         "Running offline"},
        {"needs a login", TailscaleState::running("NeedsLogin", false), std::nullopt, false,
         "NeedsLogin offline"},
        {"starting", TailscaleState::running("Starting", true), std::nullopt, false,
         "Starting online"},
        {"not running", TailscaleState::notRunning(), Action::launch, false, "not running"},
        {"not installed", TailscaleState::notInstalled(), std::nullopt, false, "not installed"},
        {"unreadable", TailscaleState::unreadable(), std::nullopt, false, "unreadable"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describe(TailscaleRecovery::action(c.state)), describe(c.action));
        EXPECT_EQ(TailscaleRecovery::isUp(c.state), c.up);
        EXPECT_EQ(TailscaleRecovery::summary(c.state), c.summary);
    }
}

TEST(TailscaleRecovery, ActionRawValues) {
    EXPECT_EQ(rawValue(Action::launch), "launch");
    EXPECT_EQ(rawValue(Action::connect), "connect");
    EXPECT_EQ(TailscaleRecovery::parseAction("launch"), Action::launch);
    EXPECT_EQ(TailscaleRecovery::parseAction("connect"), Action::connect);
    // Parsing is exact: another case, a trailing space, an empty string or an unknown word gives
    // no action instead of a default one.
    for (const char* raw : {"restart", "", "Launch", "connect ", "up"}) {
        SCOPED_TRACE(raw);
        EXPECT_EQ(TailscaleRecovery::parseAction(raw), std::nullopt);
    }
}

TEST(TailscaleRecovery, WholeOutageSettlesRetriesGivesUpOnceAndComesBack) {
    const auto connect = std::optional<Action>(Action::connect);
    // The first tick starts the outage, and the first try waits 30 s: at 12:00:29 nothing happens
    // yet. The same action is repeated after 5 minutes, so 12:05:29 (299 s after the try) is too
    // early and 12:05:30 is due. After the third try at 12:10:30 the verdict waits 90 s, until
    // 12:12:00. It is given once, and the tick at 12:13:00 stays silent.
    const auto last =
        run(State{},
            {
                {"12:00:00", connect, false, std::nullopt, std::nullopt, 0},
                {"12:00:29", connect, false, std::nullopt, std::nullopt, 0},
                {"12:00:30", connect, false, Action::connect, std::nullopt, 1},
                {"12:01:30", connect, false, std::nullopt, std::nullopt, 1},
                {"12:05:29", connect, false, std::nullopt, std::nullopt, 1},
                {"12:05:30", connect, false, Action::connect, std::nullopt, 2},
                {"12:10:30", connect, false, Action::connect, std::nullopt, 3},
                {"12:11:59", connect, false, std::nullopt, std::nullopt, 3},
                {"12:12:00", connect, false, std::nullopt, Notice::gaveUp(3, Action::connect), 3},
                {"12:13:00", connect, false, std::nullopt, std::nullopt, 3},
                // A different need after giving up is not acted on either.
                {"12:20:00", Action::launch, false, std::nullopt, std::nullopt, 3},
            });
    // In order: start of the outage, attempts, last attempt, last action, and whether giving up
    // was announced. The last action is still connect, so the launch need at 12:20:00 left no
    // mark.
    EXPECT_EQ(last, (State{clock("12:00:00"), 3, clock("12:10:30"), Action::connect, true}));

    // Being up ends the outage even after giving up. The notice takes its count and action from
    // the old state, while the next state is empty, so a later outage gets its own settle time and
    // three tries.
    const auto back = TailscaleRecovery::step(last, std::nullopt, true, clock("12:30:00"));
    EXPECT_EQ(back.act, std::nullopt);
    EXPECT_EQ(back.notice, Notice::cameBack(3, Action::connect));
    EXPECT_EQ(back.next, State{});
}

// The 5-minute wait holds only for repeating the same action. After the launch at 12:00:30,
// connect is still too early at 12:00:59 (29 s) and due at 12:01:00 (30 s). All tries share one
// count, which reaches 3 here, so switching between actions does not buy extra attempts.
TEST(TailscaleRecovery, ChangedNeedWaitsOnlyTheSettleTime) {
    const auto launch = std::optional<Action>(Action::launch);
    const auto connect = std::optional<Action>(Action::connect);
    run(State{},
        {
            {"12:00:00", launch, false, std::nullopt, std::nullopt, 0},
            {"12:00:30", launch, false, Action::launch, std::nullopt, 1},
            // The app is open but disconnected: a different action, 30 s after the last one.
            {"12:00:59", connect, false, std::nullopt, std::nullopt, 1},
            {"12:01:00", connect, false, Action::connect, std::nullopt, 2},
            // Compared with the last action only, so launching again is also a change.
            {"12:01:30", launch, false, Action::launch, std::nullopt, 3},
        });
}

TEST(TailscaleRecovery, GivesUpOnlyAfterTheVerdictWaitAndOnlyOnce) {
    // The third try has been made and its verdict is still open, so the next thing step() can do
    // is give up.
    const State exhausted{clock("12:00:00"), 3, clock("12:10:00"), Action::launch, false};
    struct Case {
        const char* name;
        State state;
        std::string time;
        std::optional<Notice> notice;
    };
    // The wait runs from the last attempt, not from the start of the outage: 12:10:00 plus 90 s is
    // 12:11:30. Four attempts give up just as three do, so the limit is a minimum and not an exact
    // match. Without a recorded time or action no notice is given, however late it is, since the
    // wait has no start or the text has no action to name.
    const std::vector<Case> cases{
        {"89 s after the last try", exhausted, "12:11:29", std::nullopt},
        {"90 s after the last try", exhausted, "12:11:30", Notice::gaveUp(3, Action::launch)},
        {"long after", exhausted, "13:00:00", Notice::gaveUp(3, Action::launch)},
        {"already said", State{clock("12:00:00"), 3, clock("12:10:00"), Action::launch, true},
         "12:12:30", std::nullopt},
        {"more attempts than allowed",
         State{clock("12:00:00"), 4, clock("12:10:00"), Action::connect, false}, "12:11:30",
         Notice::gaveUp(4, Action::connect)},
        {"no last attempt recorded",
         State{clock("12:00:00"), 3, std::nullopt, Action::launch, false}, "13:00:00",
         std::nullopt},
        {"no last action recorded",
         State{clock("12:00:00"), 3, clock("12:10:00"), std::nullopt, false}, "13:00:00",
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Connect is needed even in the rows whose last action is launch. The notice names what
        // was tried last, not what is needed now.
        const auto result = TailscaleRecovery::step(c.state, Action::connect, false, clock(c.time));
        EXPECT_EQ(result.act, std::nullopt);
        EXPECT_EQ(result.notice, c.notice);
        // Giving up may change the flag and nothing else. Once set, the flag stays set, and that
        // is what keeps the notice from coming again on the next check.
        State expected = c.state;
        expected.saidGaveUp = c.state.saidGaveUp || c.notice.has_value();
        EXPECT_EQ(result.next, expected);
    }
}

// With no action needed, the up flag decides. Up clears the state and gives a notice only if at
// least one try was made. Down returns the state unchanged, so the start of the outage and the
// count survive, for instance, a wait for a login.
TEST(TailscaleRecovery, NothingNeeded) {
    const State acting{clock("12:00:00"), 2, clock("12:05:30"), Action::connect, false};
    // The outage has been noticed but nothing tried yet. If Tailscale comes back now, it did so by
    // itself and there is nothing to report.
    const State settling{clock("12:00:00"), 0, std::nullopt, std::nullopt, false};
    const State gaveUp{clock("12:00:00"), 3, clock("12:10:30"), Action::launch, true};
    struct Case {
        const char* name;
        State state;
        bool up;
        std::optional<Notice> notice;
        State next;
    };
    const std::vector<Case> cases{
        {"up after two tries", acting, true, Notice::cameBack(2, Action::connect), State{}},
        {"up before any try", settling, true, std::nullopt, State{}},
        {"up after giving up", gaveUp, true, Notice::cameBack(3, Action::launch), State{}},
        {"up with nothing going on", State{}, true, std::nullopt, State{}},
        // Needs a login, say: neither starts nor ends the outage.
        {"down while acting", acting, false, std::nullopt, acting},
        {"down while settling", settling, false, std::nullopt, settling},
        {"down when fresh", State{}, false, std::nullopt, State{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // For the acting state, 12:20:00 is 14 minutes 30 seconds after its last try, well past
        // the retry wait. Only the missing need keeps step() from trying again.
        const auto result = TailscaleRecovery::step(c.state, std::nullopt, c.up, clock("12:20:00"));
        EXPECT_EQ(result.act, std::nullopt);
        EXPECT_EQ(result.notice, c.notice);
        EXPECT_EQ(result.next, c.next);
    }
}

TEST(TailscaleRecovery, NoticeTexts) {
    struct Case {
        Notice notice;
        const char* title;
        const char* body;
    };
    // The action picks both the cause ("disconnected" or "not running") and what was done about
    // it. A single try is told without a number; from two on the count is added, as in "again 2
    // times".
    const std::vector<Case> en{
        {Notice::cameBack(1, Action::connect), "Tailscale is back",
         "Tailscale was disconnected, and Doravik Check told it to connect again. It is connected "
         "now."},
        {Notice::cameBack(2, Action::connect), "Tailscale is back",
         "Tailscale was disconnected, and Doravik Check told it to connect again 2 times. It is "
         "connected now."},
        {Notice::cameBack(1, Action::launch), "Tailscale is back",
         "Tailscale was not running, and Doravik Check opened it again. It is connected now."},
        {Notice::cameBack(3, Action::launch), "Tailscale is back",
         "Tailscale was not running, and Doravik Check opened it again 3 times. It is connected "
         "now."},
        {Notice::gaveUp(3, Action::connect), "Tailscale has not come back",
         "Tailscale was disconnected, and Doravik Check told it to connect again 3 times, but it "
         "is still down. "
         "Doravik Check will not try again. Have a look at Tailscale; it may need you to log in."},
        {Notice::gaveUp(3, Action::launch), "Tailscale has not come back",
         "Tailscale was not running, and Doravik Check opened it again 3 times, but it is still "
         "down. "
         "Doravik Check will not try again. Have a look at Tailscale; it may need you to log in."},
    };
    // Japanese writes the count for a single try too (1回), so it has no special case for one.
    const std::vector<Case> ja{
        {Notice::cameBack(1, Action::connect), "Tailscale が戻りました",
         "Tailscale が切断されていたので、Doravik Check が1回つなぎ直しました。いまは接続中です。"},
        {Notice::cameBack(2, Action::launch), "Tailscale が戻りました",
         "Tailscale が動いていなかったので、Doravik Check が2回開き直しました。いまは接続中です。"},
        {Notice::gaveUp(3, Action::connect), "Tailscale が戻りません",
         "Tailscale が切断されていたので、Doravik Check "
         "が3回つなぎ直しましたが、戻っていません。これ以上は試しません。"
         "Tailscale を確かめてください（ログインし直しが要ることもあります）。"},
        {Notice::gaveUp(3, Action::launch), "Tailscale が戻りません",
         "Tailscale が動いていなかったので、Doravik Check "
         "が3回開き直しましたが、戻っていません。これ以上は試しません。"
         "Tailscale を確かめてください（ログインし直しが要ることもあります）。"},
    };
    // Pairing each language with its table sends both through the same checks. The body is part of
    // the trace because several rows share a title.
    for (const auto& [lang, cases] : {std::pair{Lang::en, en}, std::pair{Lang::ja, ja}}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(rawValue(lang)) + " " + c.body);
            EXPECT_EQ(TailscaleRecovery::title(c.notice, lang), c.title);
            EXPECT_EQ(TailscaleRecovery::body(c.notice, lang), c.body);
        }
    }
}

TEST(TailscaleRecovery, LastLineUsesTheLocalClock) {
    // In this zone notation a minus sign means east of UTC, so JST-9 is nine hours ahead. 23:04:59
    // UTC becomes 08:04:59 on the following day, and the text shows 08:04: the seconds are cut
    // off, not rounded. The guard needs a name, since an unnamed temporary would be gone before
    // lastLine() runs.
    const ScopedTimeZone tokyo("JST-9");
    const Time at = *parseRfc3339("2026-12-16T23:04:59Z");
    EXPECT_EQ(TailscaleRecovery::lastLine(Action::connect, at, Lang::en),
              "Connected Tailscale again at 2026-12-17 08:04");
    EXPECT_EQ(TailscaleRecovery::lastLine(Action::launch, at, Lang::en),
              "Opened Tailscale again at 2026-12-17 08:04");
    EXPECT_EQ(TailscaleRecovery::lastLine(Action::connect, at, Lang::ja),
              "2026-12-17 08:04 に Tailscale をつなぎ直した");
    EXPECT_EQ(TailscaleRecovery::lastLine(Action::launch, at, Lang::ja),
              "2026-12-17 08:04 に Tailscale を開き直した");
}

TEST(TailscaleRecovery, SwitchTexts) {
    EXPECT_EQ(TailscaleRecovery::menuTitle(Lang::en), "Restart Tailscale When It Stops");
    EXPECT_EQ(TailscaleRecovery::menuTitle(Lang::ja), "Tailscale が止まったら起こす");
    EXPECT_EQ(TailscaleRecovery::headline(Lang::en),
              "When Tailscale has stopped, Doravik Check starts it again");
    EXPECT_EQ(TailscaleRecovery::headline(Lang::ja),
              "Tailscale が止まっていたら、Doravik Check が起こし直します");

    // This text promises what step() does, such as up to 3 tries per outage and a connect after a
    // launch that was not enough. If the limits change there, the wording in both languages has to
    // follow.
    EXPECT_EQ(TailscaleRecovery::explanation(Lang::en),
              "When this is on, Doravik Check looks at Tailscale on every check and, if it has "
              "stopped, does the following.\n"
              "\n"
              "• If Tailscale is disconnected, it connects it again (the same as tailscale up). "
              "That includes a Tailscale "
              "app that has quit while the part of it that carries the connection is still "
              "running: the connection comes "
              "back, and the app (its menu bar icon) stays closed.\n"
              "• If nothing of Tailscale is running, it opens the app again. That does not always "
              "connect it; if it does "
              "not, Doravik Check goes on to connect it.\n"
              "\n"
              "Worth knowing\n"
              "• This is the only thing Doravik Check does to your Mac by itself. It goes on until "
              "you switch it off.\n"
              "• It also brings Tailscale back, within a minute or two, when you quit or "
              "disconnected it yourself. To keep "
              "it stopped, switch this off first.\n"
              "• It tries up to 3 times per outage. If Tailscale still does not come back, it is "
              "left as it is.\n"
              "• It cannot fix a Tailscale that needs you to log in again, or an expired key. Nor "
              "can it reach the "
              "Tailscale on your relay at home.\n"
              "• If notifications are allowed, it tells you when Tailscale is back, or when three "
              "tries did not bring it "
              "back. The time of the last try stays in the menu.");

    // Adjacent literals join with nothing between them, so only a written \n is a line break in
    // the text. Many of the splits fall inside a Japanese sentence, where an added space would
    // make the comparison fail.
    EXPECT_EQ(TailscaleRecovery::explanation(Lang::ja),
              "オンにすると、Doravik Check は点検のたびに Tailscale "
              "を見て、止まっていたら次のことをします。\n"
              "\n"
              "・Tailscale が切断されていたら、つなぎ直します（tailscale up "
              "と同じです）。Tailscale のアプリを終了して"
              "切れたときも、接続を受け持つ部分が動きつづけていれば同じです。このとき接続は戻ります"
              "が、アプリ（メニューバー"
              "のアイコン）は閉じたままです。\n"
              "・Tailscale "
              "がまったく動いていないときは、アプリを開き直します。それだけでは接続しないことがある"
              "ので、そのときは"
              "続けてつなぎ直します。\n"
              "\n"
              "知っておくこと\n"
              "・Doravik Check が自分から Mac "
              "を操作するのは、この機能だけです。オフにするまで続きます。\n"
              "・あなたが自分で Tailscale "
              "を終了・切断したときも、1〜2分ほどで起こし直します。止めておきたいときは、先にこの"
              "メニューをオフにします。\n"
              "・1回の停止につき3回まで試します。それでも戻らないときは、そのままにします。\n"
              "・ログインし直しが必要な状態や、鍵の期限切れは直せません。家に置いた中継役の "
              "Tailscale も、Doravik Check "
              "からは直せません。\n"
              "・通知が許可されていれば、Tailscale "
              "が戻ったとき、または3回試しても戻らないときに知らせます。試した時刻は"
              "メニューに残します。");
}
