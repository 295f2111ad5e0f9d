/*
 * Builds the dialog texts and the zsh script that leave the disk key for a later restart. The
 * texts use their own wording where the offer differs from the safe restart and hand the other
 * cases to SafeRestart, which also supplies the shared paragraphs. The script is put together from
 * three blocks in a fixed order: the shared opening, the Time Machine guard, and the closing lines
 * that run fdesetup. Those closing lines store the time of a successful deposit, the kind of time
 * isHeld sets against the last boot.
 */
#include "core/restart/KeyDeposit.h"

#include "core/base/Product.h"
#include "core/base/ShellQuote.h"
#include "core/base/TextLines.h"
#include "core/model/Facts.h"
#include "core/model/PreferenceKeys.h"
#include "core/restart/TimeMachineGuard.h"

#include <vector>

namespace quellin::KeyDeposit {

using SafeRestart::Availability;

std::string menuTitle(Lang lang) {
    return pick(lang, "次の再起動に鍵を預ける", "Leave the Key for the Next Restart");
}

bool isHeld(const std::optional<Time>& depositedAt, const std::optional<Time>& bootedAt) {
    return Facts::keyLeftAfterBoot(depositedAt, bootedAt);
}

// Only `available` needs a promise of its own, since it speaks of a later restart. The other
// values say why the offer cannot be made, and those reasons are the same for both offers.
std::string headline(Availability availability, Lang lang) {
    if (availability == Availability::available) {
        return pick(lang, "次の再起動の1回だけ、鍵のかかった画面を自動で通れるようにします",
                    "Let the next restart, and only that one, pass the locked screen by itself");
    }
    return SafeRestart::headline(availability, lang);
}

std::string headline(Availability availability, Lang lang, Platform platform) {
    // The KeyDeposit:: qualifier is needed. Availability belongs to the SafeRestart namespace, so
    // an unqualified call with these two arguments would also find SafeRestart::headline through
    // argument-dependent lookup and be ambiguous.
    return platform == Platform::mac ? KeyDeposit::headline(availability, lang)
                                     : SafeRestart::headline(availability, lang, platform);
}

std::string explanation(Availability availability, const std::optional<std::string>& userName,
                        Lang lang, Platform platform) {
    // No guide is passed to the safe restart's text: its Linux answer uses neither the guide nor
    // the user name.
    return platform == Platform::mac
               ? KeyDeposit::explanation(availability, userName, lang)
               : SafeRestart::explanation(availability, userName, std::nullopt, lang, platform);
}

std::string explanation(Availability availability, const std::optional<std::string>& userName,
                        Lang lang) {
    // Cases that return early need no Terminal steps. Only `available` breaks out of the switch
    // and goes on to the long text below.
    switch (availability) {
    case Availability::notNeeded:
    case Availability::unsupported:
        return SafeRestart::explanation(availability, userName, std::nullopt, lang);
    case Availability::unknown:
        // `command` is this namespace's constant, so the reader is shown the form with
        // -delayminutes -1. The safe restart's own command would restart the Mac at once.
        return SafeRestart::unreadableExplanation(command, lang);
    case Availability::available:
        break;
    }
    // Taken from the menu title so that the comparison in the text names the other item just as
    // the menu does.
    const std::string safeRestart = SafeRestart::menuTitle(lang);
    if (lang == Lang::ja) {
        // The pieces carry their own line breaks: runsInTerminal ends with the bare command, and
        // questionsInTerminal opens with an empty line and ends with a line break. The last two
        // bullets have their mark at the end of the preceding literal, so the note and the
        // password sentence must come without one.
        return "「" + safeRestart +
               "」は、その場ですぐ再起動します。こちらは、いまは再起動しません。ディスクの鍵を先に"
               "預けておき、次に再起動したときの1回だけ、鍵のかかった画面を自動で通って、ログイン"
               "画面まで進めます。あとで自分のタイミングで、アップルメニューなどからふつうに再起動"
               "したいときのためのものです。\n\n" +
               SafeRestart::runsInTerminal(command, lang) +
               SafeRestart::questionsInTerminal(userName, lang) +
               "3つ目を入れても、再起動は始まりません。「鍵を預けました」と出れば完了です。\n\n"
               "知っておくこと\n・預けてから次の再起動が終わるまで、ディスクの鍵がこの Mac "
               "の中に保管され、FileVault の守りが下がります。そのあいだは、誰が再起動しても鍵の"
               "画面を通ります。再起動の直前に預け、長く預けたままにしません。\n・効くのは次の1回"
               "だけです。その次の再起動は、また鍵の画面で止まります。\n・預けた鍵を取り消す方法"
               "は、確かめられていません。取り消したいときは、家にいるうちに一度再起動します。\n・"
               "ふつうの再起動で効くことは確かめています。macOS のアップデートに伴う再起動や、"
               "停電のあとの起動で効くかは、まだ確かめられていません。\n・" +
               TimeMachineGuard::note(lang) +
               " あとで再起動するときにも、メニューバーの Time Machine "
               "でバックアップ中でないことを確かめます。\n・" +
               SafeRestart::passwordStaysWithYou(lang);
    }
    // Mirrors the Japanese text piece by piece, with the same bullets in the same order, so a
    // changed fact has to be changed in both.
    return safeRestart +
           " restarts right away. This one does not restart now. It leaves the key to the disk "
           "in advance, so that the next restart, and only that one, passes the locked screen by "
           "itself and carries on to the login screen. It is for when you want to restart later, "
           "at a time of your choosing, in the ordinary way (from the Apple menu, for "
           "example).\n\n" +
           SafeRestart::runsInTerminal(command, lang) +
           SafeRestart::questionsInTerminal(userName, lang) +
           "Entering the third does not restart the Mac. You are done when it says the key has "
           "been left.\n\nWorth knowing\n• From now until the next restart is over, a key to the "
           "disk is kept inside this Mac and FileVault protects less. Until then a restart passes "
           "the locked screen no matter who starts it. Leave the key shortly before the restart, "
           "not long ahead.\n• It covers the next restart only. The one after that stops at the "
           "locked screen again.\n• No way of taking the key back has been confirmed. To undo "
           "it, restart once while you are at home.\n• It has been tried with an ordinary "
           "restart. Whether it covers the restart of a macOS update, or starting up after a "
           "power cut, has not been confirmed.\n• " +
           TimeMachineGuard::note(lang) +
           " When you restart later, check in the Time Machine menu that no backup is running "
           "then either.\n• " +
           SafeRestart::passwordStaysWithYou(lang);
}

std::string script(Lang lang) {
    // The empty last argument leaves out the warning that the safe restart prints before the
    // cancel line, because here the third answer does not start a restart.
    std::vector<std::string> lines = SafeRestart::scriptOpening(
        lang, menuTitle(lang),
        pick(lang,
             "いまは再起動しません。次に再起動したときの1回だけ、ディスクの鍵を自動で開けて、"
             "ログイン画面まで進めます。",
             "Nothing restarts now. The next restart, and only that one, unlocks the disk by "
             "itself and goes on to the login screen."),
        {});
    // The guard stands before the fdesetup line, so a backup that will not stop ends the script
    // before any key is left. Its message therefore says that the key was not left.
    const auto guard = TimeMachineGuard::stopLines(
        lang, pick(lang,
                   "バックアップが止まりませんでした。鍵は預けていません。Time Machine "
                   "が終わってから、もう一度選んでください。",
                   "The backup did not stop, so the key was not left. Choose this again once "
                   "Time Machine has finished."));
    lines.insert(lines.end(), guard.begin(), guard.end());
    // `result=$?` has to follow the command directly, since the next `print` would overwrite the
    // status. Only fdesetup runs under sudo; `defaults` runs as the logged-in user and so writes
    // to that user's preferences, not root's. The date is worked out by the shell when that line
    // runs, not when this text is built.
    const std::vector<std::string> closing{
        "/usr/bin/sudo /usr/bin/fdesetup authrestart -delayminutes -1",
        "result=$?",
        "print",
        "if [[ $result -eq 0 ]]; then",
        // The time is recorded only once the key is really left.
        "    /usr/bin/defaults write " + std::string(Product::identifier) + " " +
            std::string(PreferenceKeys::keyDepositedAt) + " -int \"$(/bin/date +%s)\"",
        "    " + printLine(pick(lang,
                                "鍵を預けました。次の再起動の1回だけ、鍵のかかった画面を自動で"
                                "通ります。",
                                "The key has been left. The next restart, and only that one, "
                                "passes the locked screen by itself.")),
        "    " + printLine(pick(lang,
                                "それまでのあいだ、FileVault の守りが下がっています。長く預けた"
                                "ままにしないでください。",
                                "Until then FileVault protects less, so do not leave it waiting "
                                "for long.")),
        "    " + printLine(pick(lang,
                                "再起動の前に、Time Machine がバックアップ中でないことを確かめて"
                                "ください。",
                                "Before you restart, check that Time Machine is not backing up.")),
        "    " + printLine(pick(lang, "このウインドウは閉じてかまいません。",
                                "You can close this window.")),
        "else",
        "    " + printLine(pick(lang, "鍵は預けられませんでした。上の表示を確かめてください。",
                                "The key was not left. See the messages above.")),
        "fi",
        "exit $result",
        "",
    };
    lines.insert(lines.end(), closing.begin(), closing.end());
    // The empty last entry makes the text end with a line break after `exit $result`.
    return joined(lines, "\n");
}

} // namespace quellin::KeyDeposit
