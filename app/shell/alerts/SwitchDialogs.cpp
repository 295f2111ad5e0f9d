/*
 * Builds the questions and notices around the menu's switches and the install place. Each function
 * sets a message and an explanation through alert(), then adds buttons whose bool is the answer:
 * true goes ahead, false leaves things as they are. Much of the wording comes from ProblemAlert,
 * TailscaleRecovery and MoveGuidance. Showing the dialog and acting on the answer are left to the
 * caller.
 */
#include "app/shell/alerts/SwitchDialogs.h"

#include "app/shell/alerts/CommonButtons.h"
#include "core/alerts/ProblemAlert.h"
#include "core/alerts/TailscaleRecovery.h"
#include "core/base/Product.h"
#include "core/settings/InstallPlace.h"

namespace quellin::SwitchDialogs {

namespace {

// Starts a dialog that has its two texts but no buttons yet. The caller adds those, and the order
// of adding fixes their indexes.
ChoiceAlert<bool> alert(std::string message, std::string informative) {
    ChoiceAlert<bool> dialog;
    dialog.alert.message = std::move(message);
    dialog.alert.informative = std::move(informative);
    return dialog;
}

} // namespace

ChoiceAlert<bool> tailscaleRecovery(Lang lang) {
    auto dialog = alert(TailscaleRecovery::headline(lang), TailscaleRecovery::explanation(lang));
    dialog.add(pick(lang, "オンにする", "Turn On"), true);
    dialog.addCancel(CommonButtons::cancel(lang), false);
    return dialog;
}

// `grantor` picks only the text and `canOpenSettings` alone decides on the settings button, so any
// pairing of the two works. `reason` is used only for the notification service.
ChoiceAlert<bool> notificationsDenied(Notifier::Grantor grantor, bool canOpenSettings,
                                      const std::optional<std::string>& reason, Lang lang) {
    ChoiceAlert<bool> dialog;
    switch (grantor) {
    case Notifier::Grantor::systemSettings:
        dialog = alert(ProblemAlert::deniedTitle(lang), ProblemAlert::deniedBody(lang));
        break;
    case Notifier::Grantor::notificationService: {
        // The reason brings its own brackets and, in English, a leading space, so the sentence
        // also closes properly without one: "timed out" gives "none answered (timed out).", no
        // reason gives "none answered.".
        const auto why = reason ? pick(lang, "（" + *reason + "）", " (" + *reason + ")") : "";
        dialog = alert(
            pick(lang, "通知サービスが応答しません", "No notification service answers"),
            pick(lang,
                 "通知は、デスクトップの通知サービスが表示します。その通知サービスから応答があり"
                 "ませんでした" +
                     why +
                     "。通知サービスを起動するかインストールしてから（GNOME、KDE Plasma、XFCE "
                     "には付いています。ほかのデスクトップでは dunst や mako など）、もう一度この"
                     "メニューを選んでください。",
                 "Notifications are shown by the desktop's notification service, and none "
                 "answered" +
                     why +
                     ". Start or install one (GNOME, KDE Plasma and XFCE come with their own; "
                     "dunst or mako serve other desktops), then choose this menu item again."));
        break;
    }
    }
    if (canOpenSettings) {
        dialog.add(CommonButtons::openSettings(lang), true);
    }
    // Close is button 1 after a settings button and button 0 without one; addCancel() records the
    // index it gets.
    dialog.addCancel(CommonButtons::close(lang), false);
    return dialog;
}

ChoiceAlert<bool> moveGuidance(Lang lang) {
    auto dialog = alert(MoveGuidance::headline(lang), MoveGuidance::explanation(lang));
    dialog.add(MoveGuidance::quitButton(lang), true);
    dialog.addCancel(MoveGuidance::continueButton(lang), false);
    return dialog;
}

ChoiceAlert<bool> outsideApplications(const std::string& folder, Lang lang) {
    auto dialog = alert(MoveGuidance::elsewhereHeadline(lang),
                        MoveGuidance::elsewhereExplanation(folder, lang));
    // The declining button comes first here, so index 0 means false, the reverse of
    // moveGuidance(), where index 0 goes ahead.
    dialog.addCancel(MoveGuidance::notNowButton(lang), false);
    dialog.add(MoveGuidance::turnOnAnywayButton(lang), true);
    return dialog;
}

ChoiceAlert<bool> loginItemFailed(const std::string& reason, Lang lang) {
    auto dialog = alert(pick(lang, "ログイン時の起動を切り替えられませんでした",
                             "Could not change Launch at Login"),
                        reason);
    dialog.alert.style = Alert::Style::warning;
    // The only choice is false, so askChoice() can return just false or nothing, and neither asks
    // the caller to do more.
    dialog.addCancel("OK", false);
    return dialog;
}

ChoiceAlert<bool> loginItemNeedsApproval(Lang lang) {
    // A std::string, so that + can join the name with the literals around it.
    const std::string product(Product::name);
    auto dialog = alert(
        pick(lang, "システム設定で許可が必要です", "Allow it in System Settings"),
        pick(lang, "「一般」→「ログイン項目と機能拡張」で " + product + " をオンにしてください。",
             "Turn on " + product + " under General > Login Items & Extensions."));
    dialog.add(CommonButtons::openSettings(lang), true);
    dialog.addCancel(CommonButtons::close(lang), false);
    return dialog;
}

} // namespace quellin::SwitchDialogs
