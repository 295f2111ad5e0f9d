/*
 * Writes the guide's note on reaching the desktop once the disk is unlocked. It tries the ways to
 * the screen from surest to none and returns at the first that applies: Screen Sharing, apps that
 * connect at the login screen, other remote apps, then no way at all. The first two mark the note
 * ok; the last two attach a link to the Sharing settings instead.
 */
#include "core/guide/Guide.h"
#include "core/guide/GuideSteps.h"
#include "core/guide/LockoutCard.h"
#include "core/model/SystemSettings.h"

namespace quellin::Guide {

GuideNote afterUnlockNote(const Facts& facts, const std::optional<LocalIdentity>& identity,
                          Lang lang) {
    GuideNote note;
    note.title = pick(lang, "鍵を開けたあと、画面に戻る", "Getting to the desktop afterwards");
    const auto address = cardAddress(identity);
    const std::string host = address ? "vnc://" + *address : pick(lang, "この Mac", "this Mac");
    // The joined names double as the test for whether there are such apps: an empty string means
    // none.
    const std::string apps = listed(facts.loginScreenApps(), lang);

    if (facts.screenSharingOn) {
        note.ok = true;
        note.text = lang == Lang::ja ? "鍵が開くと起動の続きが進み、画面共有が使えるようになります"
                                       "。画面共有はオンになっているので、" +
                                           host +
                                           " につなぐとログイン画面が出ます。そこでログインすると、"
                                           "Tailscale やリモート操作アプリも起動します。"
                                     : "Once unlocked, startup continues and Screen Sharing "
                                       "becomes available. Screen Sharing is on, so connect to " +
                                           host +
                                           " and the login screen appears. Logging in there also "
                                           "starts Tailscale and your remote desktop apps.";
        // Apps are an addition here, since Screen Sharing already gives a way in. The English
        // sentence needs a leading space to follow the full stop; the Japanese one does not.
        if (!apps.empty()) {
            note.text += lang == Lang::ja ? apps + " も、ログイン画面のうちからつながります。"
                                          : " " + apps + " connects at the login screen as well.";
        }
        return note;
    }
    // Reached only with Screen Sharing off, so the text leads with the apps as the way to log in.
    if (!apps.empty()) {
        note.ok = true;
        note.text = lang == Lang::ja
                        ? "鍵が開くと起動の続きが進み、ログイン画面で待ちます。" + apps +
                              " はログイン前の画面にもつながるので、つないでログインします。ログイ"
                              "ンすると、Tailscale なども起動します。"
                        : "Once unlocked, startup continues and waits at the login screen. " +
                              apps +
                              " connects before anyone has logged in, so connect with it and log "
                              "in. Logging in also starts Tailscale and the rest.";
        return note;
    }

    // No sure way to the screen: offer the switch that gives one.
    note.settingsURL = SystemSettings::sharing;
    note.settingsLabel = sharingSettingsLabel(lang);
    const std::string remoteApps = listed(facts.remoteApps, lang);
    // These apps are not among those listed for the login screen, so the text promises nothing and
    // asks the owner to try them while at home.
    if (!remoteApps.empty()) {
        note.text = lang == Lang::ja
                        ? "鍵が開くと起動の続きが進みます。画面共有はオフなので、画面に入るには " +
                              remoteApps +
                              " を使うことになります。ログイン前の画面につなげられるかどうかは、家"
                              "にいるうちに確かめてください。確実にしたいなら、システム設定の「一般"
                              "」→「共有」で「画面共有」もオンにします。"
                        : "Once unlocked, startup continues. Screen Sharing is off, so getting to "
                          "the screen depends on " +
                              remoteApps +
                              ". Check while you are at home whether it can connect before anyone "
                              "has logged in. To be sure, also turn on Screen Sharing in System "
                              "Settings > General > Sharing.";
        return note;
    }
    // Neither Screen Sharing nor an app is left at this point; SSH is the one way in that the text
    // can still name.
    note.text =
        pick(lang,
             "鍵が開いても、画面共有がオフなので、外からデスクトップに入る手段がありません（SSH "
             "では入れます）。システム設定の「一般」→「共有」で「画面共有」をオンにしておくと、外か"
             "ら画面に入ってログインできます。",
             "Even once unlocked, Screen Sharing is off, so there is no way to the desktop from "
             "outside (SSH works). Turn on Screen Sharing in System Settings > General > Sharing "
             "to get to the screen and log in.");
    return note;
}

} // namespace quellin::Guide
