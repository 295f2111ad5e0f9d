/*
 * Checks what RestartChecks reports for hand-built Facts, down to the wording in English and
 * Japanese. The tests fill a Facts, pass it to all() or to one check function, and compare the
 * answer with expectations written out by hand. An unset optional in Facts means the value could
 * not be read, and many rows exist to keep that apart from a known false. Where a row expects
 * nullopt, the check must give no result at all.
 */
#include "core/checks/RestartChecks.h"

#include "core/entry/Samples.h"
#include "tests/core/RestartCheckExpect.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace quellin;
using namespace quellin::testing;

namespace {

// Expected on the warnings that the Mac stays off after a power cut; the ok and unreadable results
// of powerRestart carry no link.
const std::string energyURL = "x-apple.systempreferences:com.apple.Battery-Settings.extension";
// Expected from osUpdate when the setting is on or unknown, and from updateWaiting whenever it
// reports something. With automatic installation off, osUpdate gives no link.
const std::string softwareUpdateURL =
    "x-apple.systempreferences:com.apple.Software-Update-Settings.extension";

// Keeps the order and any duplicates, so comparing the list with an expected one catches a check
// that moved, vanished or appeared twice.
std::vector<CheckID> idsOf(const std::vector<CheckResult>& results) {
    std::vector<CheckID> ids;
    for (const auto& result : results) {
        ids.push_back(result.id);
    }
    return ids;
}

// The label differs from the title: update("A", ...) gets the label "A-label". The expected texts
// contain only titles, so a check that printed the label instead would fail.
PendingUpdate update(std::string title, std::optional<std::string> version, bool restarts) {
    return PendingUpdate{title + "-label", title, std::move(version), restarts};
}

// Facts for a Mac on 26.2. The major number 26 is the base for telling an upgrade from an ordinary
// update: 26.3 counts as ordinary, 27.0 as an upgrade. FileVault is on unless a row says
// otherwise, because updateWaiting reports nothing when it is off.
Facts withUpdates(std::vector<PendingUpdate> updates, std::optional<bool> fileVaultOn = true) {
    Facts facts;
    facts.fileVaultOn = fileVaultOn;
    facts.osMajor = 26;
    facts.osMinor = 2;
    facts.pendingUpdates = std::move(updates);
    return facts;
}

} // namespace

// Covers which checks all() includes and in what order; the wording is left to the tests below. A
// check that finds nothing wrong still keeps its place: here automatic restart is on and automatic
// installation is off, both good, and both ids are expected.
TEST(RestartChecks, PresentChecksInTheirFixedOrder) {
    Facts everything;
    everything.fileVaultOn = true;
    // The key is left 60 seconds after the boot. It has to be later than the boot, or keyDeposit
    // would treat it as used up and its id would be missing.
    everything.bootedAt = timeFromUnixSeconds(1'772'000'000);
    everything.keyDepositedAt = timeFromUnixSeconds(1'772'000'060);
    everything.backupRunning = true;
    everything.hasBattery = false;
    everything.autoRestart = true;
    everything.autoInstallOSUpdates = false;
    everything.osMajor = 26;
    everything.pendingUpdates = {{update("macOS 26.3", "26.3", true)}};

    // FileVault off suppresses the backup and waiting-update checks even though a backup runs and
    // an update waits, the battery suppresses the power check, and no key time is set. That leaves
    // two ids.
    Facts notebookWithoutFileVault;
    notebookWithoutFileVault.fileVaultOn = false;
    notebookWithoutFileVault.hasBattery = true;
    notebookWithoutFileVault.backupRunning = true;
    notebookWithoutFileVault.pendingUpdates = everything.pendingUpdates;

    struct Row {
        const char* name;
        Facts facts;
        std::vector<CheckID> ids;
    };
    const std::vector<Row> rows{
        {"everything applies",
         everything,
         {CheckID::rebootLogin, CheckID::keyDeposit, CheckID::backupRunning, CheckID::powerRestart,
          CheckID::osUpdate, CheckID::updateWaiting}},
        {"only the checks that are always there",
         notebookWithoutFileVault,
         {CheckID::rebootLogin, CheckID::osUpdate}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        for (const auto lang : {Lang::en, Lang::ja}) {
            const auto results = RestartChecks::all(row.facts, lang, now);
            EXPECT_EQ(idsOf(results), row.ids);
            for (const auto& result : results) {
                EXPECT_EQ(result.group, CheckGroup::restart);
            }
        }
    }
}

// The four sample scenarios of a Mac on its way to being ready for unlocking over SSH.
TEST(RestartChecks, SampleScenarios) {
    // Set before all() runs, because the confirmed title shows a day and the zone decides which
    // day that is. A moment at 10:00Z already falls on 2026-03-05 in a zone 14 hours ahead.
    const ScopedTimeZone utc("UTC");
    // The star takes each sample without checking that there is one, so these names have to match
    // those Samples knows. Passing now ties the samples to the same clock that all() gets.
    const auto start = *Samples::facts("start", now);
    const auto partway = *Samples::facts("partway", now);
    const auto ready = *Samples::facts("ready", now);
    const auto confirmed = *Samples::facts("confirmed", now);

    struct Row {
        const char* name;
        Facts facts;
        Level level;
        const char* titleEn;
        const char* titleJa;
        // The done flags of the first result's steps, in order. The number of true ones is the
        // number in the title: {false, true, false} goes with "1 of 3 ready".
        std::vector<bool> stepsDone;
    };
    const std::vector<Row> rows{
        // Remote Login off, Wi-Fi on 26.2 does not reach the password screen, no relay.
        {"start",
         start,
         Level::warn,
         "A restart locks you out (0 of 3 ready)",
         "再起動すると締め出される（準備 0/3）",
         {false, false, false}},
        // macOS 27.0 lets Wi-Fi work at the password screen.
        {"partway",
         partway,
         Level::warn,
         "A restart locks you out (1 of 3 ready)",
         "再起動すると締め出される（準備 1/3）",
         {false, true, false}},
        {"ready",
         ready,
         Level::info,
         "Everything is in place. Try it once at home",
         "準備はそろった。家で一度試す",
         {true, true, true}},
        {"confirmed",
         confirmed,
         Level::ok,
         "You can unlock it from outside after a restart (tried 2026-03-04)",
         "再起動しても外から鍵を開けられる（2026-03-04 に確認）",
         {true, true, true}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto en = RestartChecks::all(row.facts, Lang::en, now);
        const auto ja = RestartChecks::all(row.facts, Lang::ja, now);
        // A desktop Mac with nothing deposited, no backup and no update waiting.
        EXPECT_EQ(idsOf(en), (std::vector<CheckID>{CheckID::rebootLogin, CheckID::powerRestart,
                                                   CheckID::osUpdate}));
        ASSERT_FALSE(en.empty());
        ASSERT_FALSE(ja.empty());
        EXPECT_EQ(en.front().level, row.level);
        EXPECT_EQ(en.front().title, row.titleEn);
        EXPECT_EQ(ja.front().title, row.titleJa);
        // Collects the flags so that one comparison covers both the number of steps and which are
        // done; a dropped step shows up as a shorter vector.
        std::vector<bool> done;
        for (const auto& step : en.front().steps) {
            done.push_back(step.done);
        }
        EXPECT_EQ(done, row.stepsDone);
    }
}

// keyDeposit shows its notice only while the key is still waiting, which follows from the times: a
// key left after the last boot is unused, one left at or before it is gone. FileVault must also be
// known to be on. Unknown counts like off here, unlike in the backup and update checks, which
// still report when FileVault is unknown.
TEST(KeyDeposit, ShownWhileALeftKeyWaits) {
    // The detail shows when the key was left, in local time. 08:00:30Z has to come out as 08:00,
    // with the seconds dropped.
    const ScopedTimeZone utc("UTC");
    const Time booted = timeFromUnixSeconds(1'772'600'000);    // 2026-03-04T04:53:20Z
    const Time deposited = timeFromUnixSeconds(1'772'611'230); // 2026-03-04T08:00:30Z
    auto facts = [&](std::optional<bool> fileVaultOn, std::optional<Time> depositedAt) {
        Facts f;
        f.fileVaultOn = fileVaultOn;
        f.bootedAt = booted;
        f.keyDepositedAt = depositedAt;
        return f;
    };
    struct Row {
        const char* name;
        Facts facts;
        Lang lang;
        std::optional<CheckResult> expected;
    };
    // The boundary rows pin the comparison of the two times: a key left at exactly the boot time
    // is already treated as spent, and so is one from 60 seconds before it. Only a strictly later
    // time gives a result.
    const std::vector<Row> rows{
        {"left after the boot, en", facts(true, deposited), Lang::en,
         expected(CheckID::keyDeposit, Level::info,
                  "Key left: the next restart passes the locked screen",
                  "A key was left from Doravik Check's menu at 2026-03-04 08:00. The next restart, "
                  "and only that one, passes the locked screen by itself and carries on to the "
                  "login screen. Until then FileVault protects less. Do not leave it waiting for "
                  "long; to undo it, restart once while you are at home. This line appears only "
                  "for a key left from Doravik Check's menu.")},
        {"left after the boot, ja", facts(true, deposited), Lang::ja,
         expected(
             CheckID::keyDeposit, Level::info, "鍵を預けてある（次の再起動は鍵の画面を通る）",
             "2026-03-04 08:00 に、Doravik Check "
             "のメニューから鍵を預けました。次の再起動の1回だけ、鍵のかかった画面を自動で通って、ロ"
             "グイン画面まで進みます。それまでのあいだ、FileVault "
             "の守りが下がっています。長く預けたままにせず、取り消したいときは、家にいるうちに一度"
             "再起動します。この行は、Doravik Check のメニューから預けたときだけ出ます。")},
        {"left at the very time of the boot", facts(true, booted), Lang::en, std::nullopt},
        {"used up by the last restart", facts(true, addSeconds(booted, -60)), Lang::en,
         std::nullopt},
        {"never left", facts(true, std::nullopt), Lang::en, std::nullopt},
        {"FileVault unknown", facts(std::nullopt, deposited), Lang::en, std::nullopt},
        {"FileVault off", facts(false, deposited), Lang::en, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        expectSameResult(RestartChecks::keyDeposit(row.facts, row.lang), row.expected);
    }
}

// Needs a backup known to be running, and is then dropped only when FileVault is known to be off.
// An unknown FileVault state gives the same full text as on, while an unknown backup state gives
// nothing.
TEST(BackupRunning, ShownWhileABackupRunsUnlessFileVaultIsOff) {
    // Kept outside the table because two rows share it: FileVault on and FileVault unknown must
    // give exactly the same result.
    const auto en = expected(
        CheckID::backupRunning, Level::info, "Time Machine is backing up (do not restart now)",
        "A restart in the middle of a backup cuts the backup short. At the start after that, the "
        "Mac has been seen to freeze right after its disk was unlocked (on the author's Mac; the "
        "cause is not settled). Restart once the backup has finished.\n\n\"Safe Restart…\" and "
        "\"Leave the Key for the Next Restart…\" in the menu stop the backup before they go ahead. "
        "A restart from the Apple menu, or an update's, does not stop it.");
    const auto ja = expected(
        CheckID::backupRunning, Level::info, "Time Machine がバックアップ中（いまは再起動しない）",
        "バックアップの途中で再起動すると、バックアップが打ち切られます。そのあとの起動で、ディスク"
        "の鍵を開けた直後に Mac が固まることがありました（作者の Mac "
        "で確認。原因は確定していません）。再起動は、バックアップが終わってからにします。\n\nメニュ"
        "ーの「安全に再起動…」と「次の再起動に鍵を預ける…」は、バックアップを先に止めてから進みます"
        "。アップルメニューからの再起動と、アップデートに伴う再起動は、バックアップを止めません。");
    auto facts = [](std::optional<bool> backup, std::optional<bool> fileVaultOn) {
        Facts f;
        f.backupRunning = backup;
        f.fileVaultOn = fileVaultOn;
        return f;
    };
    struct Row {
        const char* name;
        Facts facts;
        Lang lang;
        std::optional<CheckResult> expected;
    };
    const std::vector<Row> rows{
        {"FileVault on, en", facts(true, true), Lang::en, en},
        {"FileVault on, ja", facts(true, true), Lang::ja, ja},
        {"FileVault unknown", facts(true, std::nullopt), Lang::en, en},
        {"FileVault off", facts(true, false), Lang::en, std::nullopt},
        {"no backup", facts(false, true), Lang::en, std::nullopt},
        {"backup state unknown", facts(std::nullopt, true), Lang::en, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        expectSameResult(RestartChecks::backupRunning(row.facts, row.lang), row.expected);
    }
}

// powerRestart weighs two settings in a fixed order. If startsWhenPowered is true the answer is
// ok, whatever autoRestart says. Otherwise autoRestart decides: true is ok, false is a warning,
// and unset means the setting could not be read, even when startsWhenPowered is known to be false.
TEST(PowerRestart, EveryOutcomeInBothLanguages) {
    auto desktop = [](std::optional<bool> startsWhenPowered, std::optional<bool> autoRestart) {
        Facts f;
        f.hasBattery = false;
        f.startsWhenPowered = startsWhenPowered;
        f.autoRestart = autoRestart;
        return f;
    };
    const auto alwaysEn =
        expected(CheckID::powerRestart, Level::ok, "Starts up again after a power cut",
                 "\"Start up when power is connected\" is set to Always. This Mac starts whenever "
                 "power is connected, which includes power coming back after a cut.");
    const auto alwaysJa = expected(CheckID::powerRestart, Level::ok, "停電のあと自動で起動する",
                                   "「電源の接続時に起動」が「常に」です。電源がつながるたびに起動"
                                   "する設定で、停電のあと電気が戻ったときも含みます。");
    const auto unreadableEn =
        expected(CheckID::powerRestart, Level::info, "Could not read the power-failure setting",
                 "The setting could not be read from pmset.");
    // Title and detail are the same for each warning in a language; only the fix varies, so it is
    // the one argument. It depends on whether startsWhenPowered was found: unset gives the
    // instructions for the older setting, false those for the newer one.
    const auto staysOffEn = [](std::string fix) {
        return expected(
            CheckID::powerRestart, Level::warn, "Stays off after a power cut",
            "Even a brief power cut leaves this Mac off until someone presses the power button.",
            std::move(fix), energyURL);
    };
    const auto staysOffJa = [](std::string fix) {
        return expected(CheckID::powerRestart, Level::warn, "停電のあと自動で起動しない",
                        "一瞬の停電でも、誰かが電源ボタンを押すまで止まったままになります。",
                        std::move(fix), energyURL);
    };
    struct Row {
        const char* name;
        Facts facts;
        Lang lang;
        std::optional<CheckResult> expected;
    };
    // desktop(true, false) is the row that fixes the order of the two settings: looking at
    // autoRestart first would turn the ok into a warning.
    const std::vector<Row> rows{
        {"starts when powered, en", desktop(true, true), Lang::en, alwaysEn},
        {"starts when powered, ja", desktop(true, true), Lang::ja, alwaysJa},
        {"starts when powered beats power-failure off", desktop(true, false), Lang::en, alwaysEn},
        {"starts when powered with power-failure unknown", desktop(true, std::nullopt), Lang::ja,
         alwaysJa},
        {"unreadable, en", desktop(std::nullopt, std::nullopt), Lang::en, unreadableEn},
        {"unreadable, ja", desktop(false, std::nullopt), Lang::ja,
         expected(CheckID::powerRestart, Level::info, "停電後の起動設定を読めなかった",
                  "pmset から設定を読み取れませんでした。")},
        {"power-failure on, en", desktop(std::nullopt, true), Lang::en,
         expected(CheckID::powerRestart, Level::ok, "Starts up again after a power cut",
                  "This Mac starts up on its own when power returns.")},
        {"power-failure on, ja", desktop(false, true), Lang::ja,
         expected(CheckID::powerRestart, Level::ok, "停電のあと自動で起動する",
                  "電気が戻ると自動で起動する設定です。")},
        {"off, older setting, en", desktop(std::nullopt, false), Lang::en,
         staysOffEn("Turn on \"Start up automatically after a power failure\" in System Settings > "
                    "Energy.")},
        {"off, older setting, ja", desktop(std::nullopt, false), Lang::ja,
         staysOffJa("システム設定の「エネルギー」で「停電後に自動的に起動」をオンにします。")},
        {"off, newer setting, en", desktop(false, false), Lang::en,
         staysOffEn("In System Settings > Energy, set \"Start up when power is connected\" to "
                    "After power failure or Always.")},
        {"off, newer setting, ja", desktop(false, false), Lang::ja,
         staysOffJa("システム設定の「エネルギー」で「電源の接続時に起動」を「停電後」か「常に」にし"
                    "ます。")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        expectSameResult(RestartChecks::powerRestart(row.facts, row.lang), row.expected);
    }
}

// Goes through all nine combinations of unset, true and false for the two settings, so no value of
// either can bring the check back when there is a battery.
TEST(PowerRestart, NeverOnANotebook) {
    for (const auto startsWhenPowered :
         {std::optional<bool>{}, std::optional<bool>{true}, std::optional<bool>{false}}) {
        for (const auto autoRestart :
             {std::optional<bool>{}, std::optional<bool>{true}, std::optional<bool>{false}}) {
            Facts notebook;
            notebook.hasBattery = true;
            notebook.startsWhenPowered = startsWhenPowered;
            notebook.autoRestart = autoRestart;
            EXPECT_FALSE(RestartChecks::powerRestart(notebook, Lang::en).has_value());
        }
    }
}

// osUpdate answers in all three states, so the rows hold a plain CheckResult instead of an
// optional. Unset is info with a link but no fix, true is a warning with both, and false is ok
// with neither.
TEST(OSUpdate, EveryOutcomeInBothLanguages) {
    auto facts = [](std::optional<bool> autoInstall) {
        Facts f;
        f.autoInstallOSUpdates = autoInstall;
        return f;
    };
    struct Row {
        const char* name;
        Facts facts;
        Lang lang;
        CheckResult expected;
    };
    const std::vector<Row> rows{
        {"unknown, en", facts(std::nullopt), Lang::en,
         expected(CheckID::osUpdate, Level::info, "Could not read the automatic update setting",
                  "The setting was not found. Check System Settings > Software Update.",
                  std::nullopt, softwareUpdateURL)},
        {"unknown, ja", facts(std::nullopt), Lang::ja,
         expected(CheckID::osUpdate, Level::info, "自動アップデートの設定を読めなかった",
                  "設定が見つかりませんでした。システム設定の「ソフトウェアアップデート」で確かめて"
                  "ください。",
                  std::nullopt, softwareUpdateURL)},
        {"automatic, en", facts(true), Lang::en,
         expected(CheckID::osUpdate, Level::warn, "macOS updates and restarts by itself",
                  "Automatic installation of macOS updates is on, so a restart can happen while "
                  "you are away.",
                  "In System Settings > General > Software Update > Automatic Updates, turn off "
                  "\"Install macOS updates\".",
                  softwareUpdateURL)},
        {"automatic, ja", facts(true), Lang::ja,
         expected(
             CheckID::osUpdate, Level::warn, "macOS が自動で更新・再起動する",
             "macOS "
             "アップデートの自動インストールがオンです。留守中に再起動が起きることがあります。",
             "システム設定の「一般」→「ソフトウェアアップデート」→「自動アップデート」で、macOS "
             "アップデートのインストールをオフにします。",
             softwareUpdateURL)},
        {"not automatic, en", facts(false), Lang::en,
         expected(CheckID::osUpdate, Level::ok, "macOS does not update by itself",
                  "Automatic installation of macOS updates is off.")},
        {"not automatic, ja", facts(false), Lang::ja,
         expected(CheckID::osUpdate, Level::ok, "macOS は勝手に更新されない",
                  "macOS アップデートの自動インストールはオフです。")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        expectSameResult(RestartChecks::osUpdate(row.facts, row.lang), row.expected);
    }
}

// updateWaiting leaves out updates that need no restart, names the first of the rest and counts
// the others. If one of them is a newer major version, a closing sentence is added to the detail.
// Nothing is reported if no update is left, if the list is missing, or if FileVault is known to be
// off.
TEST(UpdateWaiting, SummaryTitleAndMajorUpgradeInBothLanguages) {
    const std::string detailEn =
        "Installing it restarts this Mac, and the restart stops at the screen where the disk is "
        "locked. If you install it from outside, first leave the key with \"Leave the Key for the "
        "Next Restart…\" in the menu, and have the card for when you are locked out at hand. "
        "Whether the key covers the restart of an update has not been confirmed. If it does not, "
        "unlock from outside as the card says.";
    const std::string detailJa =
        "入れると Mac "
        "が再起動し、ディスクの鍵がかかった画面で止まります。外から入れるときは、先にメニューの「次"
        "の再起動に鍵を預ける…」で鍵を預け、締め出されたときの手順カードを手元に用意します。アップ"
        "デートに伴う再起動で預けた鍵が効くかは、まだ確かめられていません。効かなかったときは、手順"
        "カードのとおりに外から鍵を開けます。";
    const std::string majorEn =
        "\n\nThis is an upgrade to the next macOS. It restarts more often and takes longer.";
    const std::string majorJa =
        "\n\nこれは次の macOS への大規模アップデートです。再起動の回数が多く、時間もかかります。";
    // Each result expected in this test has level info and the same link, with no fix, so the rows
    // pass only title and detail.
    auto waiting = [](std::string title, std::string detail) {
        return expected(CheckID::updateWaiting, Level::info, std::move(title), std::move(detail),
                        std::nullopt, softwareUpdateURL);
    };
    // Three restarting updates that are no upgrade from 26.2: a newer minor version, one without a
    // version, and a patch version. The missing version must not be taken for a major upgrade.
    const auto a = update("A", "26.3", true);
    const auto b = update("B", std::nullopt, true);
    const auto c = update("C", "26.2.1", true);
    // Needs no restart, so it must be neither named nor counted. In {quiet, b, quiet, a} the title
    // says "B and 1 more": four updates, but only two that restart.
    const auto quiet = update("Safari", "19.1", false);
    struct Row {
        const char* name;
        Facts facts;
        Lang lang;
        std::optional<CheckResult> expected;
    };
    // Two upgrades in one list still add the sentence only once, and the upgrade need not be the
    // update named in the title: in that row A is named while 27.0 and 27.1 are the "2 more". A
    // 27.0 that needs no restart adds nothing.
    const std::vector<Row> rows{
        {"one, en", withUpdates({a}), Lang::en,
         waiting("An update that restarts this Mac is waiting (A)", detailEn)},
        {"one, ja", withUpdates({a}), Lang::ja,
         waiting("再起動が要る更新が来ている（A）", detailJa)},
        {"two, en", withUpdates({a, b}), Lang::en,
         waiting("An update that restarts this Mac is waiting (A and 1 more)", detailEn)},
        {"two, ja", withUpdates({a, b}), Lang::ja,
         waiting("再起動が要る更新が来ている（A ほか1件）", detailJa)},
        {"three, en", withUpdates({a, b, c}), Lang::en,
         waiting("An update that restarts this Mac is waiting (A and 2 more)", detailEn)},
        {"three, ja", withUpdates({a, b, c}), Lang::ja,
         waiting("再起動が要る更新が来ている（A ほか2件）", detailJa)},
        {"updates without a restart are left out", withUpdates({quiet, b, quiet, a}), Lang::en,
         waiting("An update that restarts this Mac is waiting (B and 1 more)", detailEn)},
        {"two major upgrades, one sentence, en",
         withUpdates({a, update("macOS 27", "27.0", true), update("macOS 27.1", "27.1", true)}),
         Lang::en,
         waiting("An update that restarts this Mac is waiting (A and 2 more)", detailEn + majorEn)},
        {"a major upgrade, ja", withUpdates({update("macOS 27", "27.0", true), a}), Lang::ja,
         waiting("再起動が要る更新が来ている（macOS 27 ほか1件）", detailJa + majorJa)},
        {"FileVault unknown", withUpdates({a}, std::nullopt), Lang::en,
         waiting("An update that restarts this Mac is waiting (A)", detailEn)},
        {"FileVault off", withUpdates({a}, false), Lang::en, std::nullopt},
        {"only updates without a restart", withUpdates({quiet, update("macOS 27", "27.0", false)}),
         Lang::en, std::nullopt},
        {"no updates", withUpdates({}), Lang::en, std::nullopt},
        {"list unavailable", Facts{}, Lang::en, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        expectSameResult(RestartChecks::updateWaiting(row.facts, row.lang), row.expected);
    }
}
