/*
 * Checks the note that Guide::afterUnlockNote builds about reaching the desktop once the disk is
 * unlocked, word for word in English and Japanese. The inputs are the Screen Sharing switch and
 * the remote apps in Facts, plus a LocalIdentity that supplies the address. Both tests walk a
 * table of the same row type and pass the result to one comparing helper. The first covers notes
 * that are ok and carry no settings link; the second covers those that are not ok and point to the
 * Sharing settings.
 */
#include "core/guide/Guide.h"

#include <gtest/gtest.h>

using namespace quellin;

namespace {

const LocalIdentity ann{"ann", "Studio", "192.168.1.5", "192.168.1.0/24"};
const std::string sharingURL = "x-apple.systempreferences:com.apple.Sharing-Settings.extension";

// Comparing field by field makes a failure show which part differs, and one mismatch does not hide
// the next. A new field of GuideNote needs its own line here to be covered.
void expectSameNote(const GuideNote& actual, const GuideNote& expected) {
    EXPECT_EQ(actual.ok, expected.ok);
    EXPECT_EQ(actual.title, expected.title);
    EXPECT_EQ(actual.text, expected.text);
    EXPECT_EQ(actual.settingsURL, expected.settingsURL);
    EXPECT_EQ(actual.settingsLabel, expected.settingsLabel);
}

// One row holds the facts and the full text in both languages, so a change of wording has to be
// made in both strings.
struct Case {
    const char* name;
    bool screenSharing;
    std::vector<std::string> remoteApps;
    std::optional<LocalIdentity> identity;
    bool ok;
    std::string en;
    std::string ja;
};

TEST(AfterUnlockNoteTest, EachWayToTheDesktopInBothLanguages) {
    const std::optional<LocalIdentity> noAddress =
        LocalIdentity{"ann", "Studio", std::nullopt, std::nullopt};
    // Screen Sharing or an app that works at the login screen is enough for ok. AnyDesk is not
    // such an app: in the first row it adds nothing to the text, and in the last one Jump Desktop
    // alone is named although both are listed. The fact "Jump Desktop Connect" is shown to the
    // reader as "Jump Desktop".
    const Case cases[] = {
        {"screen sharing",
         true,
         {"AnyDesk"},
         ann,
         true,
         "Once unlocked, startup continues and Screen Sharing becomes available. Screen Sharing is "
         "on, so connect to vnc://192.168.1.5 and the login screen appears. Logging in there also "
         "starts Tailscale and your remote desktop apps.",
         "鍵が開くと起動の続きが進み、画面共有が使えるようになります。画面共有はオンになっているの"
         "で、vnc://192.168.1.5 につなぐとログイン画面が出ます。そこでログインすると、Tailscale "
         "やリモート操作アプリも起動します。"},
        {"screen sharing, no address",
         true,
         {},
         noAddress,
         true,
         "Once unlocked, startup continues and Screen Sharing becomes available. Screen Sharing is "
         "on, so connect to this Mac and the login screen appears. Logging in there also starts "
         "Tailscale and your remote desktop apps.",
         "鍵が開くと起動の続きが進み、画面共有が使えるようになります。画面共有はオンになっているの"
         "で、この Mac につなぐとログイン画面が出ます。そこでログインすると、Tailscale "
         "やリモート操作アプリも起動します。"},
        {"screen sharing and a login-screen app",
         true,
         {"Jump Desktop Connect"},
         ann,
         true,
         "Once unlocked, startup continues and Screen Sharing becomes available. Screen Sharing is "
         "on, so connect to vnc://192.168.1.5 and the login screen appears. Logging in there also "
         "starts Tailscale and your remote desktop apps. Jump Desktop connects at the login screen "
         "as well.",
         "鍵が開くと起動の続きが進み、画面共有が使えるようになります。画面共有はオンになっているの"
         "で、vnc://192.168.1.5 につなぐとログイン画面が出ます。そこでログインすると、Tailscale "
         "やリモート操作アプリも起動します。Jump Desktop も、ログイン画面のうちからつながります。"},
        {"login-screen app only",
         false,
         {"AnyDesk", "Jump Desktop Connect"},
         ann,
         true,
         "Once unlocked, startup continues and waits at the login screen. Jump Desktop connects "
         "before anyone has logged in, so connect with it and log in. Logging in also starts "
         "Tailscale and the rest.",
         "鍵が開くと起動の続きが進み、ログイン画面で待ちます。Jump Desktop "
         "はログイン前の画面にもつながるので、つないでログインします。ログインすると、Tailscale "
         "なども起動します。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Facts start fresh for each row, so what a row does not set keeps its default and nothing
        // carries over.
        Facts facts;
        facts.screenSharingOn = c.screenSharing;
        facts.remoteApps = c.remoteApps;
        expectSameNote(
            Guide::afterUnlockNote(facts, c.identity, Lang::en),
            GuideNote{c.ok, "Getting to the desktop afterwards", c.en, std::nullopt, std::nullopt});
        // The title is translated along with the text, so it is spelled out again for Japanese.
        expectSameNote(
            Guide::afterUnlockNote(facts, c.identity, Lang::ja),
            GuideNote{c.ok, "鍵を開けたあと、画面に戻る", c.ja, std::nullopt, std::nullopt});
    }
}

TEST(AfterUnlockNoteTest, WithoutASureWayItOffersTheSharingSettings) {
    // The first row names the apps from the facts in their given order, joined by ", " in English
    // and by "・" in Japanese. The second has an empty list, and the text must then say that there
    // is no way in but SSH, not print an empty list of names.
    const Case cases[] = {
        {"remote apps that may not reach the login screen",
         false,
         {"AnyDesk", "TeamViewer"},
         ann,
         false,
         "Once unlocked, startup continues. Screen Sharing is off, so getting to the screen "
         "depends on AnyDesk, TeamViewer. Check while you are at home whether it can connect "
         "before anyone has logged in. To be sure, also turn on Screen Sharing in System Settings "
         "> General > Sharing.",
         "鍵が開くと起動の続きが進みます。画面共有はオフなので、画面に入るには AnyDesk・TeamViewer "
         "を使うことになります。ログイン前の画面につなげられるかどうかは、家にいるうちに確かめてく"
         "ださい。確実にしたいなら、システム設定の「一般」→「共有」で「画面共有」もオンにします。"},
        {"nothing at all",
         false,
         {},
         ann,
         false,
         "Even once unlocked, Screen Sharing is off, so there is no way to the desktop from "
         "outside (SSH works). Turn on Screen Sharing in System Settings > General > Sharing to "
         "get to the screen and log in.",
         "鍵が開いても、画面共有がオフなので、外からデスクトップに入る手段がありません（SSH "
         "では入れます）。システム設定の「一般」→「共有」で「画面共有」をオンにしておくと、外から画"
         "面に入ってログインできます。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Facts facts;
        facts.screenSharingOn = c.screenSharing;
        facts.remoteApps = c.remoteApps;
        // The link is the same in both languages; its label is translated.
        expectSameNote(Guide::afterUnlockNote(facts, c.identity, Lang::en),
                       GuideNote{false, "Getting to the desktop afterwards", c.en, sharingURL,
                                 "Open Sharing Settings"});
        expectSameNote(
            Guide::afterUnlockNote(facts, c.identity, Lang::ja),
            GuideNote{false, "鍵を開けたあと、画面に戻る", c.ja, sharingURL, "共有の設定を開く"});
    }
}

} // namespace
