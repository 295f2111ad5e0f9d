/*
 * Builds the guide step that checks whether this user's password, typed over SSH, can unlock a Mac
 * at startup. remoteLoginStep asks three questions in a fixed order: is Remote Login on, may this
 * user log in over SSH, and does the user have the right to unlock the disk. The first failure
 * fills in the step and returns, so the owner sees one problem at a time. If none fails the step
 * is done. Wording that several outcomes need is prepared once before the first question.
 */
#include "core/base/Product.h"
#include "core/guide/Guide.h"
#include "core/guide/GuideSteps.h"
#include "core/model/SystemSettings.h"

namespace quellin::Guide {

namespace {

// Opens the Sharing pane for the two cases that can be repaired there. The label comes from
// sharingSettingsLabel, so this button and any other caller of that function read the same.
void openSharingSettings(GuideStep& step, Lang lang) {
    step.settingsURL = SystemSettings::sharing;
    step.settingsLabel = sharingSettingsLabel(lang);
}

} // namespace

// Stands outside the unnamed namespace, unlike the helper above, so it can be used beyond this
// source file.
std::string sharingSettingsLabel(Lang lang) {
    return pick(lang, "共有の設定を開く", "Open Sharing Settings");
}

GuideStep remoteLoginStep(const Facts& facts, const std::optional<LocalIdentity>& identity,
                          Lang lang) {
    GuideStep step;
    step.kind = GuideStep::Kind::remoteLogin;
    step.goal = pick(lang, "リモートログイン（SSH）をオンにする", "Turn on Remote Login (SSH)");
    step.why = pick(
        lang, "パスワード画面がネットワークから受け付けるのは、SSH でのパスワード入力だけです。",
        "The only thing the password screen accepts from the network is a password typed over "
        "SSH.");

    // Without an identity the texts fall back to general words. Those are left unquoted, so they
    // do not read like an account name.
    const std::string user =
        identity ? quoted(identity->userName, lang) : pick(lang, "自分", "your account");
    const std::string product(Product::name);
    // First and last instruction for the two cases solved in Sharing settings. Both lists copy
    // them, so the opening and closing lines stay the same.
    const auto openSharing = instruction(pick(lang, "システム設定の「一般」→「共有」を開きます。",
                                              "Open System Settings > General > Sharing."));
    const auto comeBack =
        instruction(pick(lang, "この画面に戻ります。数秒で「済み」に変わります。",
                         "Come back to this window. It turns to \"Done\" within a few seconds."));

    // Has to be asked first: who may log in and who can unlock the disk make no difference while
    // Remote Login is off.
    if (!facts.remoteLoginOn) {
        step.title = pick(lang, "リモートログイン（SSH）がオフ", "Remote Login (SSH) is off");
        step.found = pick(lang, "いまはオフです。このままでは、外から鍵を開ける手段がありません。",
                          "It is off. As it stands there is no way to unlock from outside.");
        step.fix =
            pick(lang,
                 "システム設定の「一般」→「共有」で「リモートログイン」をオンにします。同じネットワ"
                 "ークからパスワードでログインできるようになるので、推測されにくいパスワードにして"
                 "ください。",
                 "Turn on Remote Login in System Settings > General > Sharing. This allows "
                 "password logins from your network, so use a password that is hard to guess.");
        // The list also has the owner check the allowed users right away. Turning on the switch
        // alone could otherwise lead straight to the next case, where this user is not permitted.
        step.instructions = {
            openSharing,
            instruction(pick(lang, "「リモートログイン」のスイッチをオンにします。",
                             "Turn on the Remote Login switch.")),
            instruction(lang == Lang::ja ? "その行の ⓘ を押し、アクセスを許可するユーザに" + user +
                                               "が含まれていることを確かめます。"
                                         : "Click the ⓘ on that row and make sure " + user +
                                               " is among the users allowed access."),
            comeBack,
        };
        step.notes = {pick(lang,
                           "オンにすると、同じネットワークにいる機器から、この Mac "
                           "にパスワードでログインできるようになります。ログインパスワードは推測さ"
                           "れにくいものにしてください。",
                           "Once on, devices on the same network can log in to this Mac with a "
                           "password. Use a login password that is hard to guess.")};
        openSharingSettings(step, lang);
        return step;
    }

    // An unknown answer to either question counts as fine: only a definite no blocks the step.
    if (facts.sshAllowsUser == false) {
        // Remote Login itself is fine here, so the instructions leave the switch alone and go to
        // the list of allowed users. The step stays open, since a login by this user would be
        // refused.
        step.title = pick(lang, "リモートログインはオンだが、このユーザは許可されていない",
                          "Remote Login is on, but not for this user");
        step.found =
            lang == Lang::ja
                ? "リモートログインはオンですが、アクセスを許可するユーザに" + user +
                      "が入っていません。このままでは SSH でログインできません。"
                : "Remote Login is on, but " + user +
                      " is not among the users allowed access, so an SSH login would be refused.";
        step.fix = pick(
            lang,
            "システム設定の「一般」→「共有」→「リモートログイン」の ⓘ で、このユーザを許可します。",
            "Allow this user under System Settings > General > Sharing > Remote Login > ⓘ.");
        step.instructions = {
            openSharing,
            instruction(pick(lang, "「リモートログイン」の行の ⓘ を押します。",
                             "Click the ⓘ on the Remote Login row.")),
            instruction(lang == Lang::ja
                            ? "アクセスを許可するユーザに" + user +
                                  "を追加するか、「すべてのユーザ」を選びます。"
                            : "Add " + user +
                                  " to the users allowed access, or choose \"All users\"."),
            comeBack,
        };
        openSharingSettings(step, lang);
        return step;
    }

    // Comes after the SSH questions because it concerns a different right: a user may be allowed
    // to log in over SSH and still have no secure token, in which case the password does not
    // unlock the disk. As above, an unset value passes.
    if (facts.userHasSecureToken == false) {
        step.title = pick(lang, "このユーザではディスクの鍵を開けられない",
                          "This user cannot unlock the disk");
        step.found = lang == Lang::ja
                         ? "リモートログインはオンですが、" + user +
                               "には暗号化されたディスクを開ける権限（セキュアトークン）がありませ"
                               "ん。このユーザのパスワードでは起動が進みません。"
                         : "Remote Login is on, but " + user +
                               " has no right to unlock the encrypted disk (no secure token), so "
                               "this user's password will not let startup continue.";
        // The remedy is to change to another account, not to change a setting, so this case
        // returns without instructions and without a link to Sharing settings.
        step.fix = lang == Lang::ja
                       ? "起動時のパスワード画面に名前が出るユーザでログインして、" + product +
                             " を使ってください。"
                       : "Log in as a user who appears on the startup password screen, and use " +
                             product + " from there.";
        return step;
    }

    // Reached when Remote Login is on and neither later question got a definite "no". If both
    // answers are unknown, the step is done on the strength of Remote Login alone.
    step.done = true;
    step.title = pick(lang, "リモートログイン（SSH）がオン", "Remote Login (SSH) is on");
    step.found = pick(lang, "オンになっています。", "It is on.");
    // The password advice stays on the finished step too, because devices on the same network can
    // try passwords for as long as Remote Login is on.
    step.notes = {pick(lang,
                       "同じネットワークにいる機器から、この Mac "
                       "にパスワードでログインできる状態です。ログインパスワードは推測されにくいも"
                       "のにしてください。",
                       "Devices on the same network can log in to this Mac with a password. Use a "
                       "login password that is hard to guess.")};
    return step;
}

} // namespace quellin::Guide
