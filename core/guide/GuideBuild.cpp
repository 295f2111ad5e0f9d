/*
 * Turns the facts about a computer into a finished guide. `build` hands a Linux computer to
 * `LinuxGuide::build`; for a Mac it first settles the situation, then fills in only the parts that
 * situation uses. The SSH case goes through `fillSSHUnlock`, which gathers steps, card, rehearsal
 * and the owner's records from the other guide functions. Parts left unset stay empty, and
 * `renderLines` skips them, so what is filled here decides which sections appear.
 */
#include "core/guide/Guide.h"
#include "core/guide/GuideSteps.h"
#include "core/guide/LinuxGuide.h"
#include "core/guide/LockoutCard.h"
#include "core/model/Text.h"

namespace quellin::Guide {

namespace {

// Maps the readings to one situation. FileVault off with automatic login set gives `comesBack`;
// off with it unset gives `loginWindow`; on gives `sshUnlock` or `cannotUnlock`, whatever
// automatic login says.
GuideSituation situation(const Facts& facts) {
    // This asks whether the state was read at all, not whether FileVault is on. It has to come
    // first, because the next test dereferences the value.
    if (!facts.fileVaultOn) {
        return GuideSituation::unknown;
    }
    if (!*facts.fileVaultOn) {
        // An unknown automatic login cannot be counted on to bring the Mac back.
        return facts.autoLoginSet == true ? GuideSituation::comesBack : GuideSituation::loginWindow;
    }
    return facts.supportsSSHUnlock() ? GuideSituation::sshUnlock : GuideSituation::cannotUnlock;
}

// The start of both summaries with FileVault on.
std::string fileVaultOn(Lang lang) {
    // The text ends without a line break; both callers append "\n\n" and a closing paragraph of
    // their own.
    return pick(lang,
                "この Mac は "
                "FileVault（ディスクの暗号化）がオンなので、アップデートや停電で再起動すると、誰か"
                "がパスワードを入れるまで起動が止まります。その画面では、Tailscale "
                "もリモート操作アプリも画面共有も動いていません。",
                "FileVault (disk encryption) is on, so after a restart caused by an update or a "
                "power cut, startup stops until someone types the password. At that screen "
                "Tailscale, remote desktop apps and Screen Sharing are not running.");
}

// Fills everything the `sshUnlock` situation shows except `situation` and `loginScreenApps`, which
// `build` sets itself.
void fillSSHUnlock(UnlockGuide& guide, const Facts& facts,
                   const std::optional<LocalIdentity>& identity, Lang lang, Time now) {
    // The steps must be stored before the headline is made, since `readyCount()` and the total are
    // both taken from the guide. With three steps of which two are ready, the headline reads "2 of
    // 3 ready (1 to go)".
    guide.steps = steps(facts, identity, lang, now);
    const int total = static_cast<int>(guide.steps.size());
    guide.headline = progressHeadline(guide.readyCount(), total, facts.rehearsedAt, lang);
    // The summary takes its number from the same total as the headline, so the two agree if the
    // steps ever change in number.
    const std::string t = std::to_string(total);
    guide.summary =
        fileVaultOn(lang) +
        (lang == Lang::ja
             ? "\n\n下の" + t +
                   "つがそろっていれば、外から SSH "
                   "でパスワードを入れて、起動の続きを進められます（macOS 26 からの機能です）。"
             : "\n\nWith the " + t +
                   " things below in place, you can type the password over SSH from outside and "
                   "let startup continue (a feature that arrived with macOS 26).");
    guide.afterUnlock = afterUnlockNote(facts, identity, lang);
    guide.rehearsal = rehearsal(facts, identity, lang);
    guide.card = card(facts, identity, lang);
    guide.cardAddress = cardAddress(identity);
    guide.alternatives = alternatives(lang);
    guide.otherWayIn = facts.otherWayIn;
    guide.rehearsedAt = facts.rehearsedAt;
    // The noted address is copied only when the card is outdated. `cardAddressWarning` takes its
    // presence as the sign to warn, so copying it in every case would warn about a card that still
    // holds.
    if (facts.cardOutdated()) {
        guide.outdatedCardAddress = facts.notedCardAddress;
    }
}

} // namespace

// The three headlines are tried in order of urgency: something missing, everything ready but
// untried, then tried.
std::string progressHeadline(int ready, int total, const std::optional<Time>& rehearsedAt,
                             Lang lang) {
    // Missing steps win over a recorded trial: 2 of 3 ready still reads "1 to go" even when
    // `rehearsedAt` is set, because an earlier success says nothing about a step that has since
    // come undone.
    if (ready < total) {
        const std::string r = std::to_string(ready);
        const std::string t = std::to_string(total);
        const std::string left = std::to_string(total - ready);
        return lang == Lang::ja ? "準備 " + r + "/" + t + "（あと" + left + "つ）"
                                : r + " of " + t + " ready (" + left + " to go)";
    }
    if (!rehearsedAt) {
        return pick(lang, "準備はそろいました。家で一度試してください",
                    "Everything is in place. Try it once at home");
    }
    const std::string day = Text::day(*rehearsedAt);
    return lang == Lang::ja ? "準備ができています（" + day + " に確認）"
                            : "You are prepared (tried " + day + ")";
}

UnlockGuide build(const Facts& facts, const std::optional<LocalIdentity>& identity, Lang lang,
                  Time now) {
    // Linux is branched off before anything else, so the FileVault and automatic login readings
    // below are only used for a Mac.
    if (facts.linuxFacts) {
        return LinuxGuide::build(facts, *facts.linuxFacts, identity, lang, now);
    }
    UnlockGuide guide;
    guide.situation = situation(facts);
    // There is no default case, so a new situation needs its own case here; without one the guide
    // would go out with an empty headline and summary.
    switch (guide.situation) {
    case GuideSituation::unknown:
        guide.headline = pick(lang, "再起動後の動きを確かめられませんでした",
                              "Could not check what happens after a restart");
        guide.summary = pick(lang,
                             "FileVault（ディスクの暗号化）の状態を読み取れなかったので、再起動のあ"
                             "とこの Mac がどこで止まるかを判断できません。",
                             "The FileVault (disk encryption) state could not be read, so there is "
                             "no telling where this Mac stops after a restart.");
        break;
    case GuideSituation::comesBack:
        guide.headline = pick(lang, "この Mac は再起動しても自分で戻ります",
                              "This Mac comes back by itself after a restart");
        guide.summary =
            pick(lang,
                 "FileVault "
                 "がオフで、自動ログインが設定されています。再起動のあと、誰も触らなくても元の状態"
                 "に戻ります。そのかわり、Mac が盗まれたときにディスクの中身を守れません。",
                 "FileVault is off and automatic login is set. After a restart it returns to the "
                 "way it was with nobody touching it. The price is that the disk is unprotected if "
                 "the Mac is stolen.");
        break;
    case GuideSituation::loginWindow:
        guide.headline = pick(lang, "再起動するとログイン画面で止まります",
                              "A restart stops at the login screen");
        guide.summary = pick(
            lang,
            "FileVault "
            "はオフなので、起動そのものは最後まで進みます。ただし誰かがログインするまで、Tailscale "
            "のようにログイン後に起動するアプリは動きません。自動ログインを設定すると自力で戻ります"
            "。設定しない場合は、画面共有をオンにして、家のネットワークに外から入る道を用意しておく"
            "と、外からログインできます。",
            "FileVault is off, so startup itself runs to the end. But until someone logs in, apps "
            "that start after login, such as Tailscale, are not running. Automatic login brings it "
            "back by itself. Without it, turn on Screen Sharing and keep a way onto your home "
            "network, and you can log in from outside.");
        // The disk is not locked here, but someone still has to log in from afar, so the note on
        // reaching the desktop applies without the SSH steps or the card.
        guide.afterUnlock = afterUnlockNote(facts, identity, lang);
        break;
    case GuideSituation::cannotUnlock:
        guide.headline = pick(lang, "この Mac は外から鍵を開けられません",
                              "This Mac cannot be unlocked from outside");
        guide.summary =
            fileVaultOn(lang) +
            pick(
                lang,
                "\n\nネットワーク越しに鍵を開ける機能は、Apple シリコンの Mac と macOS 26 "
                "以降で使えます。この Mac では使えないので、再起動を避けるか、下の方法を使います。",
                "\n\nUnlocking over the network needs a Mac with Apple silicon and macOS 26 or "
                "later. This Mac cannot do it, so avoid restarts or use one of the ways below.");
        guide.alternatives = alternatives(lang);
        break;
    case GuideSituation::sshUnlock:
        fillSSHUnlock(guide, facts, identity, lang, now);
        break;
    }
    // Set after the switch so that each Mac situation gets it, even the one where FileVault could
    // not be read.
    guide.loginScreenApps = facts.loginScreenApps();
    return guide;
}

} // namespace quellin::Guide
