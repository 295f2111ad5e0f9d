/*
 * Checks what RestartChecks::rebootLogin tells the owner about a restart, by comparing its whole
 * result with expected values in English and Japanese. The facts start either from a default Facts
 * or from readyForSSHUnlock, and each test then changes the few fields that should move the
 * outcome. One table covers Macs that get no SSH preparation list, a second covers Macs that do,
 * and there the expected steps are taken from Guide::steps through checkSteps. The last two tests
 * pin the literal step texts and the rule that an outdated card outranks a rehearsal.
 */
#include "core/checks/RestartChecks.h"
#include "core/guide/Guide.h"
#include "tests/core/RestartCheckExpect.h"

#include <gtest/gtest.h>

using namespace quellin;
using namespace quellin::testing;

namespace {

// Among the expected results here, only the login-screen ones carry this link, because automatic
// login is the one remedy that is a single settings pane.
const std::string usersAndGroupsURL =
    "x-apple.systempreferences:com.apple.Users-Groups-Settings.extension";

// The plain lockout and the partly prepared lockout both open with this note, so one constant
// holds both to the same wording. It is a std::string so that rows can append to it with +.
const std::string fileVaultNoteEn =
    "FileVault (disk encryption) is on, so after a restart caused by a power cut or an update, "
    "startup stops until someone types the password. At that screen Tailscale, remote desktop apps "
    "and Screen Sharing are not running.";
const std::string fileVaultNoteJa =
    "FileVault（ディスクの暗号化）がオンなので、停電やアップデートで再起動すると、誰かがパスワード"
    "を入れるまで起動が止まります。その画面では、Tailscale "
    "もリモート操作アプリも画面共有も動いていません。";
// Ends the advice in both lockout outcomes, after different lead sentences. A change of wording in
// the check therefore needs one edit here per language.
const std::string wayAroundEn =
    "When you restart it yourself, `sudo fdesetup authrestart` in Terminal skips the password "
    "screen for that one restart. Turning FileVault off and setting automatic login brings the Mac "
    "back by itself, but leaves your data unprotected if it is stolen.";
const std::string wayAroundJa =
    "自分で再起動するときは、ターミナルで sudo fdesetup authrestart "
    "を使うと、その1回だけパスワード画面を通過できます。FileVault "
    "を切って自動ログインにすれば自力で戻りますが、盗まれたときにデータを守れなくなります。";
// Stands alone as the detail once the unlock has been tried, and gets an extra paragraph while it
// has not.
const std::string sshUnlockEn =
    "A restart stops at the password screen, but you can get onto your home network, connect to "
    "this Mac over SSH and type the password to let startup continue. Then log in with Screen "
    "Sharing or the like.";
const std::string sshUnlockJa =
    "再起動するとパスワード画面で止まりますが、家のネットワークに入って SSH でこの Mac "
    "につなぎ、パスワードを入れると起動が進みます。そのあと画面共有などでログインします。";

// FileVault on, on a Mac that can be unlocked over SSH, with every preparation in place.
Facts readyForSSHUnlock() {
    // Leaves notedCardAddress and rehearsedAt untouched, so each test adds a card or a rehearsal
    // itself. Clearing one preparation here would change the starting point of every test that
    // expects three finished steps.
    Facts facts;
    facts.fileVaultOn = true;
    facts.autoLoginSet = false;
    facts.isAppleSilicon = true;
    facts.osMajor = 26;
    facts.osMinor = 2;
    facts.remoteLoginOn = true;
    facts.wiredNetwork = true;
    facts.homeRelayFound = true;
    facts.homeRelayName = "Apple TV";
    facts.homeRelayPath = RelayPath::local;
    facts.tailscale = TailscaleState::running("Running", true);
    facts.localAddress = "192.168.1.20";
    return facts;
}

// The preparation steps as the restart check shows them.
std::vector<CheckStep> checkSteps(const Facts& facts, Lang lang) {
    std::vector<CheckStep> steps;
    // No identity is passed, and the same now is used as in the call under test. The expected
    // steps match those of rebootLogin only while both sides are built from the same inputs.
    for (const auto& step : Guide::steps(facts, std::nullopt, lang, now)) {
        steps.push_back(step.checkStep());
    }
    return steps;
}

} // namespace

TEST(RebootLogin, OutcomesWithoutSSHUnlockInBothLanguages) {
    // A default Facts has no reading for FileVault. The expected level is info and not warn, since
    // nothing is known to be wrong.
    Facts unknown;
    Facts comesBack;
    comesBack.fileVaultOn = false;
    comesBack.autoLoginSet = true;
    Facts loginScreen;
    loginScreen.fileVaultOn = false;
    loginScreen.autoLoginSet = false;
    // Copied from the login-screen facts so that automatic login is the only difference. An
    // unknown setting must give the same warning as one known to be off, not the reassuring
    // result.
    Facts loginScreenUnknown = loginScreen;
    loginScreenUnknown.autoLoginSet = std::nullopt;
    auto locked = readyForSSHUnlock();
    locked.osMajor = 25; // Apple silicon, but too old to take the password over SSH
    auto intel = readyForSSHUnlock();
    // Everything else stays ready and the system is set to 27, above the 26 that is enough on
    // Apple silicon, so the chip alone must keep this Mac out of the SSH outcomes.
    intel.isAppleSilicon = false;
    intel.osMajor = 27;

    const auto loginScreenEn = expected(
        CheckID::rebootLogin, Level::warn, "A restart stops at the login screen",
        "Until someone logs in, apps that start after login, such as Tailscale, are not running.",
        "Set automatic login in System Settings > Users & Groups. Keep in mind that this leaves "
        "the contents unprotected if the Mac is stolen.",
        usersAndGroupsURL);
    const auto loginScreenJa =
        expected(CheckID::rebootLogin, Level::warn, "再起動するとログイン画面で止まる",
                 "ログインするまで、Tailscale のようにログイン後に起動するアプリは動きません。",
                 "システム設定の「ユーザとグループ」で自動ログインを設定します。Mac "
                 "が盗まれたときに中身を守れなくなる点には注意してください。",
                 usersAndGroupsURL);
    // Built with no steps: on a Mac that cannot be unlocked over SSH, a list of preparations would
    // promise something that does not work there.
    const auto lockedOutEn = expected(
        CheckID::rebootLogin, Level::warn, "A restart locks you out", fileVaultNoteEn,
        "Avoid restarts while you are away: turn off automatic macOS updates and consider a UPS. " +
            wayAroundEn);
    const auto lockedOutJa =
        expected(CheckID::rebootLogin, Level::warn, "再起動すると締め出される", fileVaultNoteJa,
                 "留守中に再起動が起きないようにします（macOS "
                 "の自動アップデートを切る、無停電電源を使う）。" +
                     wayAroundJa);

    struct Row {
        const char* name;
        Facts facts;
        Lang lang;
        CheckResult expected;
    };
    // The old system and the Intel Mac share one expected result, so the two ways of failing the
    // requirement cannot drift apart in wording.
    const std::vector<Row> rows{
        {"FileVault unknown, en", unknown, Lang::en,
         expected(CheckID::rebootLogin, Level::info, "Could not check what happens after a restart",
                  "The FileVault state could not be read.")},
        {"FileVault unknown, ja", unknown, Lang::ja,
         expected(CheckID::rebootLogin, Level::info, "再起動後の動きを確かめられなかった",
                  "FileVault の状態を読み取れませんでした。")},
        {"comes back by itself, en", comesBack, Lang::en,
         expected(
             CheckID::rebootLogin, Level::ok, "Logs in by itself after a restart",
             "Automatic login is set, so this Mac comes back the way it was after a restart.")},
        {"comes back by itself, ja", comesBack, Lang::ja,
         expected(CheckID::rebootLogin, Level::ok, "再起動しても自動でログインする",
                  "自動ログインが設定されているので、再起動のあとも元の状態に戻ります。")},
        {"login screen, en", loginScreen, Lang::en, loginScreenEn},
        {"login screen, ja", loginScreen, Lang::ja, loginScreenJa},
        {"login screen with automatic login unknown", loginScreenUnknown, Lang::en, loginScreenEn},
        {"macOS 25 on Apple silicon, en", locked, Lang::en, lockedOutEn},
        {"macOS 25 on Apple silicon, ja", locked, Lang::ja, lockedOutJa},
        {"Intel Mac on macOS 27", intel, Lang::en, lockedOutEn},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The trace above names the row, because a mismatch reported from inside the helper would
        // not show which set of facts caused it.
        expectSameResult(RestartChecks::rebootLogin(row.facts, row.lang, now), row.expected);
    }
}

TEST(RebootLogin, ReadinessForSSHUnlockInBothLanguages) {
    // The title of a tried unlock prints a calendar date, which depends on the zone. Seven hours
    // west of UTC the time used below still falls on the 24th, and the expected title would not
    // match.
    const ScopedTimeZone utc("UTC");
    auto partway = readyForSSHUnlock();
    partway.homeRelayFound = false; // remote login and network in place, no relay
    // The name is cleared along with the found flag, so the facts do not describe a relay that is
    // both missing and named. Remote login and Ethernet remain, which gives the \"2 of 3\" in the
    // title.
    partway.homeRelayName = std::nullopt;
    auto outdatedCard = readyForSSHUnlock();
    // The noted address ends in .20 and the current one in .21. All three preparations are still
    // done, so the warning comes from the card alone.
    outdatedCard.notedCardAddress = "192.168.1.20";
    outdatedCard.localAddress = "192.168.1.21";
    auto untried = readyForSSHUnlock();
    // The card matches the current address, so it raises no warning, and without a rehearsal time
    // the result stops at info.
    untried.notedCardAddress = "192.168.1.20";
    auto tried = readyForSSHUnlock();
    // No card is noted here, which shows that a rehearsal alone is enough for the ok level.
    tried.rehearsedAt = timeFromUnixSeconds(1'772'000'000); // 2026-02-25T06:13:20Z

    struct Row {
        const char* name;
        Facts facts;
        Lang lang;
        CheckResult expected;
    };
    // The steps are computed from each row's own facts, so the tables check that the result hands
    // on the guide's steps, while the titles and details are checked as literal text.
    const std::vector<Row> rows{
        {"two of three ready, en", partway, Lang::en,
         expected(CheckID::rebootLogin, Level::warn, "A restart locks you out (2 of 3 ready)",
                  fileVaultNoteEn +
                      "\n\nSince macOS 26, with the 3 things below in place you can type the "
                      "password over SSH from outside and let startup continue.",
                  "Put the items below in place one by one; the guide has the steps. If you would "
                  "rather not: " +
                      wayAroundEn,
                  std::nullopt, checkSteps(partway, Lang::en))},
        {"two of three ready, ja", partway, Lang::ja,
         expected(CheckID::rebootLogin, Level::warn, "再起動すると締め出される（準備 2/3）",
                  fileVaultNoteJa + "\n\nmacOS 26 からは、下の3つを用意しておくと、外から SSH "
                                    "でパスワードを入れて起動を進められます。",
                  "下の項目を1つずつそろえます。手順は準備ガイドにあります。そろえない場合: " +
                      wayAroundJa,
                  std::nullopt, checkSteps(partway, Lang::ja))},
        {"card outdated, en", outdatedCard, Lang::en,
         expected(CheckID::rebootLogin, Level::warn, "The card you kept has an old address",
                  "Since you kept the card, this Mac's address changed from 192.168.1.20 to "
                  "192.168.1.21. With the old card you would not get through when locked out.",
                  "Open the guide and take the card again. Reserving this Mac's address in your "
                  "router keeps it from changing.",
                  std::nullopt, checkSteps(outdatedCard, Lang::en))},
        {"card outdated, ja", outdatedCard, Lang::ja,
         expected(CheckID::rebootLogin, Level::warn, "控えた手順カードのアドレスが古い",
                  "手順カードを控えたあとで、この Mac のアドレスが 192.168.1.20 から 192.168.1.21 "
                  "に変わりました。古いカードのままでは、締め出されたときにつながりません。",
                  "準備ガイドを開いて、手順カードを控え直します。ルーターの設定でこの Mac "
                  "のアドレスを固定しておくと、変わらなくなります。",
                  std::nullopt, checkSteps(outdatedCard, Lang::ja))},
        {"ready, never tried, en", untried, Lang::en,
         expected(CheckID::rebootLogin, Level::info, "Everything is in place. Try it once at home",
                  sshUnlockEn + "\n\nThe preparations are in place, but whether you can really "
                                "unlock from outside has not been tried yet. Do it once with \"Try "
                                "it while you are at home\" in the guide.",
                  std::nullopt, std::nullopt, checkSteps(untried, Lang::en))},
        {"ready, never tried, ja", untried, Lang::ja,
         expected(CheckID::rebootLogin, Level::info, "準備はそろった。家で一度試す",
                  sshUnlockJa +
                      "\n\n準備はそろいましたが、実際に外から鍵を開けられるかは、まだ確かめていませ"
                      "ん。準備ガイドの「家にいるうちに試す」で一度試してください。",
                  std::nullopt, std::nullopt, checkSteps(untried, Lang::ja))},
        {"tried, no card noted, en", tried, Lang::en,
         expected(CheckID::rebootLogin, Level::ok,
                  "You can unlock it from outside after a restart (tried 2026-02-25)", sshUnlockEn,
                  std::nullopt, std::nullopt, checkSteps(tried, Lang::en))},
        {"tried, no card noted, ja", tried, Lang::ja,
         expected(CheckID::rebootLogin, Level::ok,
                  "再起動しても外から鍵を開けられる（2026-02-25 に確認）", sshUnlockJa,
                  std::nullopt, std::nullopt, checkSteps(tried, Lang::ja))},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto result = RestartChecks::rebootLogin(row.facts, row.lang, now);
        expectSameResult(result, row.expected);
        // The expected steps come from the guide as well, so a step added or lost there would
        // change both sides alike. This fixed count catches that.
        EXPECT_EQ(result.steps.size(), 3u);
    }
}

TEST(RebootLogin, StepsAreTheGuideStepsWithoutIdentity) {
    auto partway = readyForSSHUnlock();
    partway.homeRelayFound = false;
    // With Tailscale stopped, the third step has to say that the search could not be made, which
    // is a different text from a search that found nothing.
    partway.tailscale = TailscaleState::notRunning();
    const auto steps = RestartChecks::rebootLogin(partway, Lang::en, now).steps;
    // ASSERT ends the test here if the count is wrong, since the lines below index into the
    // vector.
    ASSERT_EQ(steps.size(), 3u);
    // Compared as a whole against literal text, unlike the table above, which takes its steps from
    // the guide. The detail is what was found, a blank line, then why the step matters.
    EXPECT_EQ(steps[0], (CheckStep{"Remote Login (SSH) is on", true,
                                   "It is on.\n\nThe only thing the password screen accepts from "
                                   "the network is a password typed over SSH.",
                                   std::nullopt, std::nullopt}));
    EXPECT_EQ(steps[1].title, "Connected by Ethernet");
    EXPECT_TRUE(steps[1].done);
    EXPECT_EQ(steps[2].title, "No way onto your home network was found");
    EXPECT_FALSE(steps[2].done);
    EXPECT_EQ(steps[2].detail, "Tailscale is not running on this Mac, so Doravik Check cannot tell "
                               "whether a relay exists.\n\nAt the password screen this Mac's own "
                               "Tailscale is not running yet. Another device that is always on at "
                               "home has to pass traffic from outside onto your home network.");
}

TEST(RebootLogin, OutdatedCardComesBeforeTheRehearsal) {
    auto facts = readyForSSHUnlock();
    facts.notedCardAddress = "192.168.1.20";
    facts.localAddress = "192.168.1.21";
    // The rehearsal is as recent as it can be, and the address change must still win: a past
    // success says nothing about a card that now points elsewhere.
    facts.rehearsedAt = now;
    const auto result = RestartChecks::rebootLogin(facts, Lang::en, now);
    EXPECT_EQ(result.level, Level::warn);
    EXPECT_EQ(result.title, "The card you kept has an old address");

    // A card noted at the current address, or an address not known now, is not outdated.
    for (const auto& current :
         {std::optional<std::string>{"192.168.1.20"}, std::optional<std::string>{}}) {
        // Only the current address changes between rounds. The noted card and the rehearsal stay,
        // so the level falls back to ok through the rehearsal.
        facts.localAddress = current;
        SCOPED_TRACE(current.value_or("absent"));
        EXPECT_EQ(RestartChecks::rebootLogin(facts, Lang::en, now).level, Level::ok);
    }
}
