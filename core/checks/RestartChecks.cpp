/*
 * Turns collected facts into worded results, in Japanese or English, about where a restart leaves
 * this Mac and what may cause one. Nearly all facts read here are optional, and an empty one means
 * unknown, so the checks test presence before value. The login check goes deepest: it splits on
 * FileVault, then on automatic login or SSH unlock support, and leaves the last case to a ladder
 * over preparation steps, the kept card and the rehearsal. The combining function at the end calls
 * every check, drops those that gave nothing and keeps a fixed order.
 */
#include "core/checks/RestartChecks.h"

#include "core/base/Product.h"
#include "core/checks/Checks.h"
#include "core/guide/Guide.h"
#include "core/model/SystemSettings.h"
#include "core/model/Text.h"
#include "core/restart/KeyDeposit.h"
#include "core/restart/SafeRestart.h"

#include <algorithm>

namespace quellin::RestartChecks {

namespace {

using Checks::result;

// A menu command as the texts name it: its title with the ellipsis, quoted.
std::string menuCommand(const std::string& title, Lang lang) {
    // The ellipsis is joined on before quoting, so it becomes part of the quoted name. Titles
    // passed in must therefore come without one.
    return Guide::quoted(title + "…", lang);
}

// Why a restart with FileVault on leaves the owner outside.
std::string fileVaultNote(Lang lang) {
    // Used by both branches that say a restart locks the owner out: the one without SSH unlock and
    // the one with steps still missing. The second adds its own paragraph, so this text ends
    // without a line break and the caller brings the blank line.
    return pick(lang,
                "FileVault（ディスクの暗号化）がオンなので、停電やアップデートで再起動すると、誰か"
                "がパスワードを入れるまで起動が止まります。その画面では、Tailscale "
                "もリモート操作アプリも画面共有も動いていません。",
                "FileVault (disk encryption) is on, so after a restart caused by a power cut or an "
                "update, startup stops until someone types the password. At that screen Tailscale, "
                "remote desktop apps and Screen Sharing are not running.");
}

// The ways around the locked screen that need no preparation.
std::string wayAround(Lang lang) {
    // Both callers join this directly behind a lead-in of their own, such as the advice to avoid
    // restarts. It has to stay a run of complete sentences that reads well after either one.
    return pick(
        lang,
        "自分で再起動するときは、ターミナルで sudo fdesetup authrestart "
        "を使うと、その1回だけパスワード画面を通過できます。FileVault "
        "を切って自動ログインにすれば自力で戻りますが、盗まれたときにデータを守れなくなります。",
        "When you restart it yourself, `sudo fdesetup authrestart` in Terminal skips the password "
        "screen for that one restart. Turning FileVault off and setting automatic login brings the "
        "Mac back by itself, but leaves your data unprotected if it is stolen.");
}

// How unlocking over SSH gets the Mac past the locked screen.
std::string sshUnlockNote(Lang lang) {
    // Describes unlocking as something that works, so it is used only in the two branches where
    // all steps are done and the card is not outdated. The lockout warning uses the FileVault note
    // instead.
    return pick(
        lang,
        "再起動するとパスワード画面で止まりますが、家のネットワークに入って SSH でこの Mac "
        "につなぎ、パスワードを入れると起動が進みます。そのあと画面共有などでログインします。",
        "A restart stops at the password screen, but you can get onto your home network, connect "
        "to this Mac over SSH and type the password to let startup continue. Then log in with "
        "Screen Sharing or the like.");
}

// Expects FileVault to be on and SSH unlock to be supported; rebootLogin settles both before
// calling. The branches form a ladder: missing steps, then an outdated card, then no rehearsal,
// then ok. The order matters because each text takes the earlier rungs as settled. With steps
// missing and an old card, for example, only the missing steps are reported, and the card warning
// appears once they are done.
CheckResult sshUnlockReadiness(const Facts& facts, Lang lang, Time now) {
    std::vector<CheckStep> steps;
    for (const auto& step : Guide::steps(facts, std::nullopt, lang, now)) {
        steps.push_back(step.checkStep());
    }
    // count_if gives a signed count, so the cast lets it be compared with size() without mixing
    // signs. If the first and third of three steps are done, done is 2 and the title reads "2 of 3
    // ready". An empty list would give 0 < 0, which is false, and so would count as complete.
    const auto done = static_cast<std::size_t>(
        std::count_if(steps.begin(), steps.end(), [](const CheckStep& s) { return s.done; }));
    const std::string d = std::to_string(done);
    const std::string t = std::to_string(steps.size());

    CheckResult r;
    // The total comes from the list and is also put into the sentence about the things below, so
    // the wording follows if the guide gains or loses a step.
    if (done < steps.size()) {
        r = result(
            CheckID::rebootLogin, Level::warn,
            lang == Lang::ja ? "再起動すると締め出される（準備 " + d + "/" + t + "）"
                             : "A restart locks you out (" + d + " of " + t + " ready)",
            fileVaultNote(lang) +
                (lang == Lang::ja
                     ? "\n\nmacOS 26 からは、下の" + t +
                           "つを用意しておくと、外から SSH でパスワードを入れて起動を進められます。"
                     : "\n\nSince macOS 26, with the " + t +
                           " things below in place you can type the password over SSH from outside "
                           "and let startup continue."));
        // Offers both routes, since the owner may not want SSH unlock: first the missing steps,
        // then the alternatives that need no preparation. Only this branch and the outdated card
        // set a fix; the two below have nothing to repair.
        r.fix =
            pick(lang, "下の項目を1つずつそろえます。手順は準備ガイドにあります。そろえない場合: ",
                 "Put the items below in place one by one; the guide has the steps. If you would "
                 "rather not: ") +
            wayAround(lang);
    } else if (facts.cardOutdated()) {
        // These dereferences have no check of their own. They depend on cardOutdated() being true
        // only when both the noted and the current address are present, so a change to that
        // condition must keep this guarantee.
        const std::string& noted = *facts.notedCardAddress;
        const std::string& current = *facts.localAddress;
        r = result(
            CheckID::rebootLogin, Level::warn,
            pick(lang, "控えた手順カードのアドレスが古い", "The card you kept has an old address"),
            lang == Lang::ja
                ? "手順カードを控えたあとで、この Mac のアドレスが " + noted + " から " + current +
                      " に変わりました。古いカードのままでは、締め出されたときにつながりません。"
                : "Since you kept the card, this Mac's address changed from " + noted + " to " +
                      current + ". With the old card you would not get through when locked out.");
        r.fix = pick(lang,
                     "準備ガイドを開いて、手順カードを控え直します。ルーターの設定でこの Mac "
                     "のアドレスを固定しておくと、変わらなくなります。",
                     "Open the guide and take the card again. Reserving this Mac's address in your "
                     "router keeps it from changing.");
    } else if (!facts.rehearsedAt) {
        // The title is fetched rather than spelled out in the sentence, so the text keeps naming
        // the rehearsal correctly if its title changes.
        const std::string rehearsal = Guide::quoted(Text::rehearsalTitle(lang), lang);
        r = result(CheckID::rebootLogin, Level::info,
                   pick(lang, "準備はそろった。家で一度試す",
                        "Everything is in place. Try it once at home"),
                   sshUnlockNote(lang) +
                       (lang == Lang::ja
                            ? "\n\n準備はそろいましたが、実際に外から鍵を開けられるかは、まだ確かめ"
                              "ていません。準備ガイドの" +
                                  rehearsal + "で一度試してください。"
                            : "\n\nThe preparations are in place, but whether you can really "
                              "unlock from outside has not been tried yet. Do it once with " +
                                  rehearsal + " in the guide."));
    } else {
        // The branch above has caught an empty rehearsedAt, so the dereference is valid here. The
        // date is only shown, not compared with now: a rehearsal of any age gives ok as long as
        // the steps are done and the card is not outdated.
        const std::string day = Text::day(*facts.rehearsedAt);
        r = result(CheckID::rebootLogin, Level::ok,
                   lang == Lang::ja
                       ? "再起動しても外から鍵を開けられる（" + day + " に確認）"
                       : "You can unlock it from outside after a restart (tried " + day + ")",
                   sshUnlockNote(lang));
    }
    // Attached last because each branch assigns a whole new result to r, which would wipe steps
    // set earlier. Every outcome carries them, ok included, so the finished steps stay visible.
    // The counts were taken before, so moving the list out is harmless.
    r.steps = std::move(steps);
    return r;
}

} // namespace

// Decides in the order FileVault unknown, off, on without SSH unlock, on with it. Each test relies
// on the one before, and now matters only in the last case, where it is passed on to the guide's
// steps.
CheckResult rebootLogin(const Facts& facts, Lang lang, Time now) {
    // Tests whether a value is present, not whether FileVault is on. It must stay ahead of the
    // next test, which dereferences the optional.
    if (!facts.fileVaultOn) {
        return result(CheckID::rebootLogin, Level::info,
                      pick(lang, "再起動後の動きを確かめられなかった",
                           "Could not check what happens after a restart"),
                      pick(lang, "FileVault の状態を読み取れませんでした。",
                           "The FileVault state could not be read."));
    }
    if (!*facts.fileVaultOn) {
        // An empty optional compares unequal to true, so ok needs a positive reading. An
        // unreadable setting gets the same warning as one that is off.
        if (facts.autoLoginSet == true) {
            return result(
                CheckID::rebootLogin, Level::ok,
                pick(lang, "再起動しても自動でログインする", "Logs in by itself after a restart"),
                pick(lang, "自動ログインが設定されているので、再起動のあとも元の状態に戻ります。",
                     "Automatic login is set, so this Mac comes back the way it was after a "
                     "restart."));
        }
        // Automatic login off or unknown: a restart waits at the login screen.
        auto r = result(
            CheckID::rebootLogin, Level::warn,
            pick(lang, "再起動するとログイン画面で止まる", "A restart stops at the login screen"),
            pick(lang,
                 "ログインするまで、Tailscale のようにログイン後に起動するアプリは動きません。",
                 "Until someone logs in, apps that start after login, such as Tailscale, are not "
                 "running."));
        r.fix = pick(lang,
                     "システム設定の「ユーザとグループ」で自動ログインを設定します。Mac "
                     "が盗まれたときに中身を守れなくなる点には注意してください。",
                     "Set automatic login in System Settings > Users & Groups. Keep in mind that "
                     "this leaves the contents unprotected if the Mac is stolen.");
        r.settingsURL = SystemSettings::usersAndGroups;
        return r;
    }
    // FileVault is known to be on from here. Without SSH unlock there is nothing to prepare, so
    // the result carries no steps and the advice turns to avoiding restarts.
    if (!facts.supportsSSHUnlock()) {
        auto r = result(CheckID::rebootLogin, Level::warn,
                        pick(lang, "再起動すると締め出される", "A restart locks you out"),
                        fileVaultNote(lang));
        r.fix = pick(lang,
                     "留守中に再起動が起きないようにします（macOS "
                     "の自動アップデートを切る、無停電電源を使う）。",
                     "Avoid restarts while you are away: turn off automatic macOS updates and "
                     "consider a UPS. ") +
                wayAround(lang);
        return r;
    }
    return sshUnlockReadiness(facts, lang, now);
}

std::optional<CheckResult> keyDeposit(const Facts& facts, Lang lang) {
    if (!facts.keyHeld()) {
        return std::nullopt;
    }
    // The dereference relies on keyHeld() being true only when a deposit time is recorded.
    const std::string when = Text::dayAndTime(*facts.keyDepositedAt);
    const std::string product(Product::name);
    return result(
        CheckID::keyDeposit, Level::info,
        pick(lang, "鍵を預けてある（次の再起動は鍵の画面を通る）",
             "Key left: the next restart passes the locked screen"),
        lang == Lang::ja
            ? when + " に、" + product +
                  " のメニューから鍵を預けました。次の再起動の1回だけ、鍵のかかった画面を自動で通っ"
                  "て、ログイン画面まで進みます。それまでのあいだ、FileVault "
                  "の守りが下がっています。長く預けたままにせず、取り消したいときは、家にいるうちに"
                  "一度再起動します。この行は、" +
                  product + " のメニューから預けたときだけ出ます。"
            : "A key was left from " + product + "'s menu at " + when +
                  ". The next restart, and only that one, passes the locked screen by itself and "
                  "carries on to the login screen. Until then FileVault protects less. Do not "
                  "leave it waiting for long; to undo it, restart once while you are at home. This "
                  "line appears only for a key left from " +
                  product + "'s menu.");
}

std::optional<CheckResult> backupRunning(const Facts& facts, Lang lang) {
    // The two comparisons treat unknown in opposite ways. An empty backupRunning is not true, so
    // nothing is shown; an empty fileVaultOn is not false, so the notice stays. A running backup
    // with FileVault unreadable therefore gives a result, while a running backup with FileVault
    // off gives none.
    if (facts.backupRunning != true || facts.fileVaultOn == false) {
        return std::nullopt;
    }
    // Both titles come from the code that owns the commands, so the text names them as they are
    // titled there. They are the two commands the text sets apart from an ordinary restart,
    // because they stop the backup first.
    const std::string safeRestart = menuCommand(SafeRestart::menuTitle(lang), lang);
    const std::string leaveKey = menuCommand(KeyDeposit::menuTitle(lang), lang);
    return result(
        CheckID::backupRunning, Level::info,
        pick(lang, "Time Machine がバックアップ中（いまは再起動しない）",
             "Time Machine is backing up (do not restart now)"),
        lang == Lang::ja
            ? "バックアップの途中で再起動すると、バックアップが打ち切られます。そのあとの起動で、デ"
              "ィスクの鍵を開けた直後に Mac が固まることがありました（作者の Mac "
              "で確認。原因は確定していません）。再起動は、バックアップが終わってからにします。\n\n"
              "メニューの" +
                  safeRestart + "と" + leaveKey +
                  "は、バックアップを先に止めてから進みます。アップルメニューからの再起動と、アップ"
                  "デートに伴う再起動は、バックアップを止めません。"
            : "A restart in the middle of a backup cuts the backup short. At the start after that, "
              "the Mac has been seen to freeze right after its disk was unlocked (on the author's "
              "Mac; the cause is not settled). Restart once the backup has finished.\n\n" +
                  safeRestart + " and " + leaveKey +
                  " in the menu stop the backup before they go ahead. A restart from the Apple "
                  "menu, or an update's, does not stop it.");
}

// Weighs two settings that can both bring the Mac back. Either one being on is enough for ok; the
// warning needs autoRestart to be read as off and startsWhenPowered to be off or unknown.
std::optional<CheckResult> powerRestart(const Facts& facts, Lang lang) {
    if (facts.hasBattery) {
        return std::nullopt;
    }
    // "Start up when power is connected" covers a power cut too, so it wins over the
    // power-failure setting.
    if (facts.startsWhenPowered == true) {
        return result(
            CheckID::powerRestart, Level::ok,
            pick(lang, "停電のあと自動で起動する", "Starts up again after a power cut"),
            pick(lang,
                 "「電源の接続時に起動」が「常に」です。電源がつながるたびに起動する設定で、停電の"
                 "あと電気が戻ったときも含みます。",
                 "\"Start up when power is connected\" is set to Always. This Mac starts whenever "
                 "power is connected, which includes power coming back after a cut."));
    }
    // Comes after the power-connected test, so an unreadable autoRestart does not hide a known
    // good answer. With startsWhenPowered true the result is already ok; with it false or empty,
    // the outcome here is unknown.
    if (!facts.autoRestart) {
        return result(CheckID::powerRestart, Level::info,
                      pick(lang, "停電後の起動設定を読めなかった",
                           "Could not read the power-failure setting"),
                      pick(lang, "pmset から設定を読み取れませんでした。",
                           "The setting could not be read from pmset."));
    }
    if (*facts.autoRestart) {
        return result(CheckID::powerRestart, Level::ok,
                      pick(lang, "停電のあと自動で起動する", "Starts up again after a power cut"),
                      pick(lang, "電気が戻ると自動で起動する設定です。",
                           "This Mac starts up on its own when power returns."));
    }
    // From here startsWhenPowered can only be false or empty, since true returned earlier. The
    // condition in the fix below therefore asks only whether this Mac reported the setting, not
    // what it is set to.
    auto r = result(
        CheckID::powerRestart, Level::warn,
        pick(lang, "停電のあと自動で起動しない", "Stays off after a power cut"),
        pick(lang, "一瞬の停電でも、誰かが電源ボタンを押すまで止まったままになります。",
             "Even a brief power cut leaves this Mac off until someone presses the power button."));
    // Point at the setting this Mac reports: the newer power-connected one when it is known.
    r.fix =
        facts.startsWhenPowered
            ? pick(lang,
                   "システム設定の「エネルギー」で「電源の接続時に起動」を「停電後」か「常に」にし"
                   "ます。",
                   "In System Settings > Energy, set \"Start up when power is connected\" to After "
                   "power failure or Always.")
            : pick(lang, "システム設定の「エネルギー」で「停電後に自動的に起動」をオンにします。",
                   "Turn on \"Start up automatically after a power failure\" in System Settings > "
                   "Energy.");
    r.settingsURL = SystemSettings::energy;
    return r;
}

// Looks at one setting only, whatever FileVault says. The unknown and warning results link to the
// Software Update settings; the ok result has nothing to change and carries no link.
CheckResult osUpdate(const Facts& facts, Lang lang) {
    // The collector leaves this empty both when the preference file cannot be read and when the
    // key is absent. Neither is taken as off, because that would report ok without evidence.
    if (!facts.autoInstallOSUpdates) {
        auto r =
            result(CheckID::osUpdate, Level::info,
                   pick(lang, "自動アップデートの設定を読めなかった",
                        "Could not read the automatic update setting"),
                   pick(lang,
                        "設定が見つかりませんでした。システム設定の「ソフトウェアアップデート」で確"
                        "かめてください。",
                        "The setting was not found. Check System Settings > Software Update."));
        r.settingsURL = SystemSettings::softwareUpdate;
        return r;
    }
    if (*facts.autoInstallOSUpdates) {
        auto r = result(
            CheckID::osUpdate, Level::warn,
            pick(lang, "macOS が自動で更新・再起動する", "macOS updates and restarts by itself"),
            pick(lang,
                 "macOS "
                 "アップデートの自動インストールがオンです。留守中に再起動が起きることがあります。",
                 "Automatic installation of macOS updates is on, so a restart can happen while you "
                 "are away."));
        r.fix = pick(lang,
                     "システム設定の「一般」→「ソフトウェアアップデート」→「自動アップデート」で、m"
                     "acOS アップデートのインストールをオフにします。",
                     "In System Settings > General > Software Update > Automatic Updates, turn off "
                     "\"Install macOS updates\".");
        r.settingsURL = SystemSettings::softwareUpdate;
        return r;
    }
    return result(CheckID::osUpdate, Level::ok,
                  pick(lang, "macOS は勝手に更新されない", "macOS does not update by itself"),
                  pick(lang, "macOS アップデートの自動インストールはオフです。",
                       "Automatic installation of macOS updates is off."));
}

std::optional<CheckResult> updateWaiting(const Facts& facts, Lang lang) {
    const auto updates = facts.restartUpdates();
    // Comparing with false keeps the notice when FileVault is unknown. The empty test also
    // guarantees that there is a first title for the summary below.
    if (facts.fileVaultOn == false || updates.empty()) {
        return std::nullopt;
    }
    std::vector<std::string> titles;
    for (const auto& update : updates) {
        titles.push_back(update.title);
    }
    const std::string summary = Checks::firstAndMore(titles, lang);
    const std::string leaveKey = menuCommand(KeyDeposit::menuTitle(lang), lang);
    auto r = result(
        CheckID::updateWaiting, Level::info,
        lang == Lang::ja ? "再起動が要る更新が来ている（" + summary + "）"
                         : "An update that restarts this Mac is waiting (" + summary + ")",
        lang == Lang::ja
            ? "入れると Mac "
              "が再起動し、ディスクの鍵がかかった画面で止まります。外から入れるときは、先にメニュー"
              "の" +
                  leaveKey +
                  "で鍵を預け、締め出されたときの手順カードを手元に用意します。アップデートに伴う再"
                  "起動で預けた鍵が効くかは、まだ確かめられていません。効かなかったときは、手順カー"
                  "ドのとおりに外から鍵を開けます。"
            : "Installing it restarts this Mac, and the restart stops at the screen where the disk "
              "is locked. If you install it from outside, first leave the key with " +
                  leaveKey +
                  " in the menu, and have the card for when you are locked out at hand. Whether "
                  "the key covers the restart of an update has not been confirmed. If it does not, "
                  "unlock from outside as the card says.");
    // One major upgrade among several waiting updates is enough, and the extra paragraph is added
    // once however many there are. The running major version decides, so osMajor has to be filled
    // in for this to mean anything.
    const bool majorUpgrade =
        std::any_of(updates.begin(), updates.end(),
                    [&](const PendingUpdate& u) { return u.isMajorUpgrade(facts.osMajor); });
    if (majorUpgrade) {
        // Appended to the finished detail, which is why the text starts with its own blank line.
        r.detail += pick(
            lang,
            "\n\nこれは次の macOS "
            "への大規模アップデートです。再起動の回数が多く、時間もかかります。",
            "\n\nThis is an upgrade to the next macOS. It restarts more often and takes longer.");
    }
    r.settingsURL = SystemSettings::softwareUpdate;
    return r;
}

// Two results are certain, rebootLogin and osUpdate; the other four depend on the facts. A
// notebook with no key left, no backup running and no update waiting gets exactly those two, while
// a desktop gets powerRestart as well.
std::vector<CheckResult> all(const Facts& facts, Lang lang, Time now) {
    std::vector<CheckResult> results{rebootLogin(facts, lang, now)};
    // The braces evaluate the three checks from left to right before the loop starts, which fixes
    // their order. Elements of an initializer list are const, so the loop variable is a copy; with
    // a reference, the move below would quietly copy instead.
    for (auto check :
         {keyDeposit(facts, lang), backupRunning(facts, lang), powerRestart(facts, lang)}) {
        if (check) {
            results.push_back(std::move(*check));
        }
    }
    // Kept out of the loop because it is not optional. Its position sets the order of the results:
    // after powerRestart and before updateWaiting.
    results.push_back(osUpdate(facts, lang));
    if (auto waiting = updateWaiting(facts, lang)) {
        results.push_back(std::move(*waiting));
    }
    return results;
}

} // namespace quellin::RestartChecks
