/*
 * Covers leaving a FileVault key in advance so that one later restart passes the locked screen:
 * whether a recorded deposit still counts, the wording shown to the user, and the zsh script that
 * does the work. The script is checked first line by line as text, then by running it in a
 * `ScriptSandbox` that records the commands it calls. Both checks share the success, failure and
 * give-up sentences, while the opening is spelled out once as source and once as output. Parts
 * that come from `TimeMachineGuard` are fetched by calling it, so a rewording there carries over
 * without an edit here.
 */
#include "core/restart/KeyDeposit.h"

#include "core/restart/TimeMachineGuard.h"
#include "tests/support/ScriptSandbox.h"

#include <functional>
#include <gtest/gtest.h>
#include <tuple>

using namespace quellin;
using quellin::testing::guardMessages;
using quellin::testing::ScriptSandbox;
using quellin::testing::splitLines;
using Availability = SafeRestart::Availability;

namespace {

// Builds the full text expected for `Availability::available`. `suffix` is the user name already
// in the brackets of the language, or empty when there is no name, and it follows step 2 directly.
// Only the text around `TimeMachineGuard::note` is fixed here. The command is shown with a delay
// of -1, which is what keeps the Mac from restarting at once, as the text promises.
std::string availableExplanation(Lang lang, const std::string& suffix) {
    if (lang == Lang::ja) {
        return "「安全に再起動」は、その場ですぐ再起動します。こちらは、いまは再起動しません。ディ"
               "スク"
               "の鍵を先に預けておき、次に再起動したときの1回だけ、鍵のかかった画面を自動で通って、"
               "ログイン画面まで進めます。あとで自分のタイミングで、アップルメニューなどからふつう"
               "に"
               "再起動したいときのためのものです。\n\n「ターミナルで実行」を押すとターミナルが開き"
               "、"
               "次を実行します。\n\nsudo fdesetup authrestart -delayminutes -1\n\nターミナルでは、"
               "次の順に聞かれます。\n1) Password: … この Mac のログインパスワード\n2) Enter the "
               "user name: … ユーザ名" +
               suffix +
               "\n3) Enter the password for user …: … もう一度ログインパスワード\n3つ目を入れても、"
               "再起動は始まりません。「鍵を預けました」と出れば完了です。\n\n知っておくこと\n・預"
               "け"
               "てから次の再起動が終わるまで、ディスクの鍵がこの Mac の中に保管され、FileVault の守"
               "りが下がります。そのあいだは、誰が再起動しても鍵の画面を通ります。再起動の直前に預"
               "け"
               "、長く預けたままにしません。\n・効くのは次の1回だけです。その次の再起動は、また鍵の"
               "画面で止まります。\n・預けた鍵を取り消す方法は、確かめられていません。取り消したい"
               "と"
               "きは、家にいるうちに一度再起動します。\n・ふつうの再起動で効くことは確かめています"
               "。"
               "macOS のアップデートに伴う再起動や、停電のあとの起動で効くかは、まだ確かめられてい"
               "ません。\n・" +
               TimeMachineGuard::note(lang) +
               " あとで再起動するときにも、メニューバーの Time Machine でバックアップ中でないことを"
               "確かめます。\n・パスワードは Doravik Check には渡りません。入力するのはターミナル"
               "です。";
    }
    return "Safe Restart restarts right away. This one does not restart now. It leaves the key to "
           "the disk in advance, so that the next restart, and only that one, passes the locked "
           "screen by itself and carries on to the login screen. It is for when you want to "
           "restart later, at a time of your choosing, in the ordinary way (from the Apple menu, "
           "for example).\n\n\"Run in Terminal\" opens Terminal and runs this.\n\nsudo fdesetup "
           "authrestart -delayminutes -1\n\nTerminal asks for these, in this order.\n1) Password: "
           "… this Mac's login password\n2) Enter the user name: … your user name" +
           suffix +
           "\n3) Enter the password for user …: … the login password once more\nEntering the "
           "third does not restart the Mac. You are done when it says the key has been "
           "left.\n\nWorth knowing\n• From now until the next restart is over, a key to the disk "
           "is kept inside this Mac and FileVault protects less. Until then a restart passes the "
           "locked screen no matter who starts it. Leave the key shortly before the restart, not "
           "long ahead.\n• It covers the next restart only. The one after that stops at the "
           "locked screen again.\n• No way of taking the key back has been confirmed. To undo it, "
           "restart once while you are at home.\n• It has been tried with an ordinary restart. "
           "Whether it covers the restart of a macOS update, or starting up after a power cut, "
           "has not been confirmed.\n• " +
           TimeMachineGuard::note(lang) +
           " When you restart later, check in the Time Machine menu that no backup is running then "
           "either.\n• Doravik Check never receives your password. You type it in Terminal.";
}

// Printed when the wait for the backup runs out. At that point `fdesetup` has not been called, so
// the sentence can state flatly that no key was left.
const std::string gaveUpEn =
    "The backup did not stop, so the key was not left. Choose this again once Time Machine has "
    "finished.";
const std::string gaveUpJa = "バックアップが止まりませんでした。鍵は預けていません。Time Machine "
                             "が終わってから、もう一度選んでください。";

// Printed only when `fdesetup` exits with 0. `ScriptLineByLine` picks these by index 0 to 3, so
// adding a sentence here also means adding a line there and raising its total count.
const std::vector<std::string> successEn{
    "The key has been left. The next restart, and only that one, passes the locked screen by "
    "itself.",
    "Until then FileVault protects less, so do not leave it waiting for long.",
    "Before you restart, check that Time Machine is not backing up.",
    "You can close this window.",
};
const std::vector<std::string> successJa{
    "鍵を預けました。次の再起動の1回だけ、鍵のかかった画面を自動で通ります。",
    "それまでのあいだ、FileVault の守りが下がっています。長く預けたままにしないでください。",
    "再起動の前に、Time Machine がバックアップ中でないことを確かめてください。",
    "このウインドウは閉じてかまいません。",
};
// Stands for every nonzero exit, a refused command as much as a cancelled one, so it points to the
// messages above instead of naming a cause.
const std::string failedEn = "The key was not left. See the messages above.";
const std::string failedJa = "鍵は預けられませんでした。上の表示を確かめてください。";

// Gives the zsh line that prints `text` as it stands: `-r` leaves backslashes alone and `--` ends
// the options. Nothing is escaped, so `text` must not contain a single quote. The opening line
// with `Mac's` is written out by hand for that reason.
std::string printed(const std::string& text) {
    return "print -r -- '" + text + "'";
}

} // namespace

TEST(KeyDeposit, HeldOnlyWhenLeftAfterTheLastStartUp) {
    const Time boot = timeFromUnixSeconds(1'765'000'000);
    // A start-up uses the key up, so a deposit counts only if it is strictly later than the last
    // one. The row at 0.25 seconds shows that the times are not cut to whole seconds before they
    // are compared. If either time is missing, the answer is `false`.
    const std::vector<std::tuple<const char*, std::optional<Time>, std::optional<Time>, bool>>
        cases{
            {"one second after boot", addSeconds(boot, 1), boot, true},
            {"a fraction after boot", addSeconds(boot, 0.25), boot, true},
            {"same moment", boot, boot, false},
            {"before boot", addSeconds(boot, -3600), boot, false},
            {"never left", std::nullopt, boot, false},
            {"boot unknown", addSeconds(boot, 1), std::nullopt, false},
            {"neither", std::nullopt, std::nullopt, false},
        };
    for (const auto& [name, depositedAt, bootedAt, held] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(KeyDeposit::isHeld(depositedAt, bootedAt), held);
    }
}

TEST(KeyDeposit, TitleAndHeadlines) {
    EXPECT_EQ(KeyDeposit::menuTitle(Lang::en), "Leave the Key for the Next Restart");
    EXPECT_EQ(KeyDeposit::menuTitle(Lang::ja), "次の再起動に鍵を預ける");
    // Each row holds both languages, so a headline cannot be changed in one and go unchecked in
    // the other.
    const std::vector<std::tuple<Availability, std::string, std::string>> cases{
        {Availability::available,
         "Let the next restart, and only that one, pass the locked screen by itself",
         "次の再起動の1回だけ、鍵のかかった画面を自動で通れるようにします"},
        {Availability::notNeeded, "This Mac does not need it", "この Mac では必要ありません"},
        {Availability::unsupported, "Not available on this Mac", "この Mac では使えません"},
        {Availability::unknown, "Could not tell whether it is available",
         "使えるかどうかを確かめられませんでした"},
    };
    for (const auto& [availability, en, ja] : cases) {
        SCOPED_TRACE(SafeRestart::rawValue(availability));
        EXPECT_EQ(KeyDeposit::headline(availability, Lang::en), en);
        EXPECT_EQ(KeyDeposit::headline(availability, Lang::ja), ja);
    }
}

TEST(KeyDeposit, ExplanationsWhenNotAvailable) {
    for (const auto lang : {Lang::en, Lang::ja}) {
        SCOPED_TRACE(rawValue(lang));
        // In these two states the text is the one Safe Restart gives, since both features depend
        // on the same ability of the Mac. The user name has no effect: `ann` goes in on one side
        // and `std::nullopt` on the other.
        for (const auto availability : {Availability::notNeeded, Availability::unsupported}) {
            EXPECT_EQ(KeyDeposit::explanation(availability, "ann", lang),
                      SafeRestart::explanation(availability, std::nullopt, std::nullopt, lang));
        }
    }
    // Pins the shared sentence itself. The loop above compares two calls and would still pass if
    // both changed together.
    EXPECT_EQ(KeyDeposit::explanation(Availability::unsupported, std::nullopt, Lang::en),
              "This Mac cannot restart past the password screen. Restart it while you are at "
              "home, or unlock it from outside as described in the guide.");
    // Not knowing is kept apart from not supported: the user gets the command to try by hand. The
    // name passed in does not appear.
    EXPECT_EQ(KeyDeposit::explanation(Availability::unknown, "ann", Lang::en),
              "The FileVault state, or whether this Mac supports it, could not be read. You can "
              "try by running this in Terminal.\n\nsudo fdesetup authrestart -delayminutes -1");
    EXPECT_EQ(
        KeyDeposit::explanation(Availability::unknown, "ann", Lang::ja),
        "FileVault の状態か、この Mac が対応しているかを読み取れませんでした。ターミナルで次を"
        "実行すると試せます。\n\nsudo fdesetup authrestart -delayminutes -1");
}

TEST(KeyDeposit, ExplanationWhenAvailable) {
    // A missing and an empty name both leave the brackets out, so no empty pair is shown. The
    // apostrophe in `mary.o'neil` stays unescaped because this is text for reading. The script
    // takes no name at all and relies on `${USER}`.
    const std::vector<std::tuple<std::optional<std::string>, std::string, std::string>> cases{
        {std::nullopt, "", ""},
        {"", "", ""},
        {"ann", " (ann)", "（ann）"},
        {"mary.o'neil", " (mary.o'neil)", "（mary.o'neil）"},
    };
    for (const auto& [userName, suffixEn, suffixJa] : cases) {
        SCOPED_TRACE(userName.value_or("(none)"));
        EXPECT_EQ(KeyDeposit::explanation(Availability::available, userName, Lang::en),
                  availableExplanation(Lang::en, suffixEn));
        EXPECT_EQ(KeyDeposit::explanation(Availability::available, userName, Lang::ja),
                  availableExplanation(Lang::ja, suffixJa));
    }
}

TEST(KeyDeposit, ScriptLineByLine) {
    // Within zsh single quotes an apostrophe needs `'\''`: close the quote, add an escaped
    // apostrophe, open it again. `${USER}` sits in double quotes outside the label so that the
    // shell fills it in when the script runs; inside the single quotes it would be printed
    // literally.
    const std::vector<std::string> en{
        "#!/bin/zsh",
        "clear",
        "print -r -- 'Doravik Check: Leave the Key for the Next Restart'",
        "print -r -- ''",
        "print -r -- 'Nothing restarts now. The next restart, and only that one, unlocks the disk "
        "by itself and goes on to the login screen.'",
        "print -r -- 'You will be asked for these, in this order.'",
        R"(print -r -- '  1) Password:                      this Mac'\''s login password')",
        "print -r -- '  2) Enter the user name:           your user name (shown below)'",
        "print -r -- '  3) Enter the password for user:   the login password once more'",
        "print -r -- 'Nothing shows while you type a password. Press Return when done.'",
        "print -r -- 'Press Control-C to cancel.'",
        "print",
        R"(print -r -- 'User name: '"${USER}")",
        "print",
    };
    // Has 14 lines like the English opening. The total of 45 and the index 22 checked below hold
    // for both languages only as long as the two stay equal in length.
    const std::vector<std::string> ja{
        "#!/bin/zsh",
        "clear",
        "print -r -- 'Doravik Check: 次の再起動に鍵を預ける'",
        "print -r -- ''",
        "print -r -- "
        "'いまは再起動しません。次に再起動したときの1回だけ、ディスクの鍵を自動で開けて、"
        "ログイン画面まで進めます。'",
        "print -r -- 'このあと、次の順に聞かれます。'",
        "print -r -- '  1) Password:                      この Mac のログインパスワード'",
        "print -r -- '  2) Enter the user name:           ユーザ名（下に表示）'",
        "print -r -- '  3) Enter the password for user:   もう一度ログインパスワード'",
        "print -r -- 'パスワードは打っても画面に出ません。打ち終わったら Enter を押します。'",
        "print -r -- 'やめるときは Control と C を同時に押します。'",
        "print",
        R"(print -r -- 'ユーザ名: '"${USER}")",
        "print",
    };
    struct Case {
        Lang lang;
        std::vector<std::string> opening;
        std::string gaveUp;
        std::vector<std::string> success;
        std::string failed;
    };
    const std::vector<Case> cases{
        {Lang::en, en, gaveUpEn, successEn, failedEn},
        {Lang::ja, ja, gaveUpJa, successJa, failedJa},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(rawValue(c.lang));
        auto expected = c.opening;
        // The guard stands between the opening and `fdesetup`, so a running backup is dealt with
        // before any key is left. It receives the give-up sentence because it prints that in the
        // middle of its own lines.
        const auto guard = TimeMachineGuard::stopLines(c.lang, c.gaveUp);
        expected.insert(expected.end(), guard.begin(), guard.end());
        // `result=$?` has to follow the command directly: the `print` after it would replace `$?`
        // with its own status, and a failure would then look like a success. The deposit time is
        // taken after the command has succeeded, in whole seconds since 1970. `exit $result` hands
        // the status of the command on, where the script would otherwise end with that of its last
        // `print`.
        expected.insert(
            expected.end(),
            {
                "/usr/bin/sudo /usr/bin/fdesetup authrestart -delayminutes -1",
                "result=$?",
                "print",
                "if [[ $result -eq 0 ]]; then",
                R"line(    /usr/bin/defaults write com.doravik.check keyDepositedAt -int "$(/bin/date +%s)")line",
                "    " + printed(c.success[0]),
                "    " + printed(c.success[1]),
                "    " + printed(c.success[2]),
                "    " + printed(c.success[3]),
                "else",
                "    " + printed(c.failed),
                "fi",
                "exit $result",
                "",
            });
        const auto lines = splitLines(KeyDeposit::script(c.lang));
        // The opening gives 14 lines, the guard 17 and the part from `sudo` on 14, which makes 45.
        EXPECT_EQ(lines.size(), 45u);
        EXPECT_EQ(lines, expected);
        // Has to be an `ASSERT`: it leaves the test before `lines[22]` could read past the end of
        // a shorter script.
        ASSERT_GE(lines.size(), 23u);
        // Index 22 is the ninth line of the guard, after the 14 of the opening, and sits three
        // levels deep at four spaces each. The comparison above takes its guard lines from the
        // same function as the script, so it would not notice if the sentence went missing there.
        // This line would.
        EXPECT_EQ(lines[22], "            " + printed(c.gaveUp));
    }
}

TEST(KeyDeposit, ScriptRunsUnderZsh) {
    // What the terminal shows, as against the source lines in the test above. The quoting is gone,
    // a bare `print` has become an empty line and `${USER}` has become `ann`. The `#!` line and
    // `clear` add nothing, so 14 source lines leave 12 here.
    const auto opening = [](Lang lang) -> std::vector<std::string> {
        if (lang == Lang::ja) {
            return {
                "Doravik Check: 次の再起動に鍵を預ける",
                "",
                "いまは再起動しません。次に再起動したときの1回だけ、ディスクの鍵を自動で開けて、"
                "ログイン画面まで進めます。",
                "このあと、次の順に聞かれます。",
                "  1) Password:                      この Mac のログインパスワード",
                "  2) Enter the user name:           ユーザ名（下に表示）",
                "  3) Enter the password for user:   もう一度ログインパスワード",
                "パスワードは打っても画面に出ません。打ち終わったら Enter を押します。",
                "やめるときは Control と C を同時に押します。",
                "",
                "ユーザ名: ann",
                ""};
        }
        return {"Doravik Check: Leave the Key for the Next Restart",
                "",
                "Nothing restarts now. The next restart, and only that one, unlocks the disk by "
                "itself and goes on to the login screen.",
                "You will be asked for these, in this order.",
                "  1) Password:                      this Mac's login password",
                "  2) Enter the user name:           your user name (shown below)",
                "  3) Enter the password for user:   the login password once more",
                "Nothing shows while you type a password. Press Return when done.",
                "Press Control-C to cancel.",
                "",
                "User name: ann",
                ""};
    };
    // Takes `a` by value, so the lists shared between rows, such as `deposit`, are copied and stay
    // as they are.
    const auto concat = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // One script line leaves two records: the call of `sudo`, then the `fdesetup` that it starts.
    const std::vector<std::string> deposit{"sudo fdesetup authrestart -delayminutes -1",
                                           "fdesetup authrestart -delayminutes -1"};
    // `date` comes first because the shell runs the `$(...)` before it can call `defaults` with
    // the result. The sandbox answers with a fixed time, so the stored value can be compared
    // exactly.
    const std::vector<std::string> recorded{
        "date +%s",
        "defaults write com.doravik.check keyDepositedAt -int " + std::string(ScriptSandbox::now)};
    const auto en = guardMessages(Lang::en);
    const auto ja = guardMessages(Lang::ja);
    struct Case {
        const char* name;
        Lang lang;
        // Prepares the sandbox before the run. A function that does nothing leaves the starting
        // state, in which no backup is running and the command succeeds.
        std::function<void(ScriptSandbox&)> arrange;
        std::vector<std::string> afterOpening;
        int exitStatus;
        std::vector<std::string> lastCalls; ///< what the script runs last, in order
        std::size_t sleeps;
    };
    // With no backup running the guard prints nothing, and the single empty line comes from the
    // `print` after `fdesetup`. After a wait there are two, the first from the guard. In the last
    // row, 90 sleeps of 2 seconds make three minutes, and the closing `tmutil status` shows that
    // the backup is looked at once more after the final sleep. 130 is the usual shell status for
    // Control-C, 128 plus signal 2.
    const std::vector<Case> cases{
        {"key left", Lang::en, [](ScriptSandbox&) {}, concat({""}, successEn), 0,
         concat(deposit, recorded), 0},
        {"key left after the backup stopped", Lang::ja,
         [](ScriptSandbox& s) { s.backupRunsFor(3); },
         concat({ja.backingUp, ja.waiting, ja.stopped, "", ""}, successJa), 0,
         concat(deposit, recorded), 2},
        {"command failed",
         Lang::en,
         [](ScriptSandbox& s) { s.fdesetupExitsWith(2); },
         {"", failedEn},
         2,
         deposit,
         0},
        {"command cancelled, Japanese",
         Lang::ja,
         [](ScriptSandbox& s) { s.fdesetupExitsWith(130); },
         {"", failedJa},
         130,
         deposit,
         0},
        {"backup never stops",
         Lang::en,
         [](ScriptSandbox& s) { s.backupNeverStops(); },
         {en.backingUp, en.waiting, "", gaveUpEn},
         1,
         {"sleep 2", "tmutil status"},
         90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a new sandbox, so recorded calls and arranged failures do not carry over
        // to the next.
        ScriptSandbox sandbox;
        c.arrange(sandbox);

        const auto run = sandbox.run(KeyDeposit::script(c.lang));

        EXPECT_EQ(run.exitStatus, c.exitStatus);
        // zsh can report an error and still run on to the expected exit status, so the error
        // stream is checked on its own.
        EXPECT_EQ(run.errors, "");
        EXPECT_EQ(run.output, concat(opening(c.lang), c.afterOpening));
        // Stops the test if fewer calls were recorded than expected. The subtraction below would
        // otherwise give an iterator before the first element, which is undefined behaviour.
        ASSERT_GE(run.calls.size(), c.lastCalls.size());
        EXPECT_EQ(std::vector<std::string>(run.calls.end() - c.lastCalls.size(), run.calls.end()),
                  c.lastCalls);
        // The value 90 also serves as the mark of the give-up row in the `sudo` check below. A new
        // wait limit therefore has to be changed in both places.
        EXPECT_EQ(run.callsOf("sleep").size(), c.sleeps);
        // The command runs once unless the backup kept running, and the deposit time is
        // recorded exactly when the key was left.
        EXPECT_EQ(run.callsOf("sudo").size(), c.sleeps == 90 ? 0u : 1u);
        EXPECT_EQ(run.callsOf("defaults").size(), c.exitStatus == 0 ? 1u : 0u);
    }
}
