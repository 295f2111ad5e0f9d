/*
 * Builds the alert for a change that could not be stored. make() asks changed() for a phrase
 * naming the change and sets it, with the failure's file and reason, into one text per language.
 * The alert only informs: it has a single button and no choices to map back.
 */
#include "app/shell/alerts/NotSavedDialog.h"

#include "core/alerts/ProblemAlert.h"
#include "core/alerts/TailscaleRecovery.h"

namespace quellin::NotSavedDialog {

namespace {

// Returns a phrase, not a sentence, because make() puts it after "Not saved: " and in English adds
// the full stop itself. The two switches take their titles from menuTitle() instead of spelling
// them here, so a reworded title carries over.
std::string changed(Change change, Lang lang) {
    switch (change) {
    case Change::notifications:
        return pick(lang, "メニューの「" + ProblemAlert::menuTitle(lang) + "」",
                    "the switch “" + ProblemAlert::menuTitle(lang) + "”");
    case Change::tailscaleRecovery:
        return pick(lang, "メニューの「" + TailscaleRecovery::menuTitle(lang) + "」",
                    "the switch “" + TailscaleRecovery::menuTitle(lang) + "”");
    case Change::acceptedWarnings:
        return pick(lang, "承知済みの注意", "the warnings you stopped counting");
    case Change::otherWayIn:
        return pick(lang, "ガイドの答え「Tailscale 以外の方法で家のネットワークに入れる」",
                    "your answer “I get onto my home network another way”");
    case Change::rehearsal:
        return pick(lang, "ガイドの答え「試して、うまくいった」",
                    "your answer “Tried it, and it worked”");
    case Change::cardAddress:
        return pick(lang, "カードに載せるアドレス", "the address on the lockout card");
    }
    // No listed change leads here; any other value would leave the name blank in the alert.
    return {};
}

} // namespace

Alert make(Change change, const StoreOutcome::Failure& failure, Lang lang) {
    Alert alert;
    alert.message = pick(lang, "変更を保存できませんでした", "Your change was not saved");
    alert.informative = pick(
        lang,
        "保存できなかったもの: " + changed(change, lang) + "\n\n" + failure.file +
            " に書き込めませんでした: " + failure.reason +
            "\n\nメニューとガイドには、保存されている状態を表示しています。このファイルとフォル"
            "ダに書き込めることを確かめてから、もう一度試してください。",
        "Not saved: " + changed(change, lang) + ".\n\n" + failure.file +
            " could not be written: " + failure.reason +
            ".\n\nThe menu and the guide show what is stored. Make sure this file and its "
            "folder can be written to, then try again.");
    alert.style = Alert::Style::warning;
    alert.buttons = {"OK"};
    return alert;
}

} // namespace quellin::NotSavedDialog
