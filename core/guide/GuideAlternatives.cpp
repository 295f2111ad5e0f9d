/*
 * Lists ways to cope when unlocking over SSH is not possible or not wanted, as one complete list
 * for each language. Both menu titles and the command are fetched from the restart features and
 * joined into the second and third entries, so a renamed menu item carries through to the advice.
 * `build` stores the list for a Mac with FileVault on, whether or not it can be unlocked from
 * outside, and `renderLines` prints it as the last section.
 */
#include "core/guide/Guide.h"
#include "core/restart/KeyDeposit.h"
#include "core/restart/SafeRestart.h"

namespace quellin::Guide {

// The entries carry no number or bullet of their own, because `renderLines` puts "・" before each
// one.
std::vector<std::string> alternatives(Lang lang) {
    // Menu commands are named by their menu titles, as the menu shows them.
    const std::string safeRestart = quoted(SafeRestart::menuTitle(lang) + "…", lang);
    // The ellipsis is added before quoting so that it lands inside the marks: a title X becomes
    // "X…" in English and 「X…」 in Japanese.
    const std::string keyDeposit = quoted(KeyDeposit::menuTitle(lang) + "…", lang);
    const std::string command(SafeRestart::command);

    // Each language returns its own whole list in the same order, so a changed fact or a new entry
    // has to be carried into both.
    if (lang == Lang::ja) {
        return {
            "macOS "
            "のアップデートと再起動は、家にいるときにします。留守中に勝手に再起動しないよう、macOS "
            "の自動アップデートは切っておきます。",
            "外から自分で再起動するときは、メニューの" + safeRestart +
                "を使うと、その1回だけディスクの鍵が自動で開き、ログイン画面まで進みます（ターミナ"
                "ルの " +
                command +
                " と同じです）。SSH で鍵を開ける手順が要らなくなります。Jump Desktop "
                "は、ログイン画面のうちからそのままつながるので、家に中継役がなくても戻れます（作者"
                "が確認）。アップデートに伴う再起動でも効くかどうかは、確かめられていません。",
            "再起動があとになるときは、メニューの" + keyDeposit +
                "で先に鍵を預けておけます。次の1回の再起動だけ、鍵のかかった画面を自動で通ります（"
                "ふつうの再起動で作者が確認）。預けているあいだは FileVault "
                "の守りが下がるので、再起動の直前に預けます。アップデートに伴う再起動でも効くかどう"
                "かは、確かめられていません。",
            "停電には無停電電源で備えます。短い停電なら再起動せずに済みます。",
            "FileVault を切って自動ログインにすると自力で戻りますが、Mac "
            "が盗まれたときに中身を守れなくなります。",
        };
    }
    return {
        "Update and restart macOS while you are at home. Turn off automatic macOS updates so it "
        "does not restart by itself while you are away.",
        "When you restart it yourself from outside, " + safeRestart +
            " in the menu unlocks the disk by itself for that one restart and carries on to the "
            "login screen (the same as " +
            command +
            " in Terminal), so there is nothing to unlock over SSH. Jump Desktop connects while "
            "the Mac is still at the login screen, so you get back in even with no relay at home "
            "(tried by the author). Whether it also covers the restart of an update has not been "
            "confirmed.",
        "When the restart comes later, " + keyDeposit +
            " in the menu leaves the key in advance: the next restart, and only that one, passes "
            "the locked screen by itself (tried by the author with an ordinary restart). FileVault "
            "protects less while the key is waiting, so leave it shortly before the restart. "
            "Whether it also covers the restart of an update has not been confirmed.",
        "A UPS guards against power cuts: a short one no longer restarts the Mac.",
        "Turning FileVault off and setting automatic login brings the Mac back by itself, but "
        "leaves its contents unprotected if it is stolen.",
    };
}

} // namespace quellin::Guide
