/*
 * Checks what the reachability checks tell the user for a given set of facts, in English and
 * Japanese. Small builders fill in the facts that one check is tested on, each table pairs them
 * with a language and the full expected result, and a loop compares that with what the check
 * returns. Level, title, detail, fix text and settings link are thus all fixed, down to the
 * wording. The rows also settle which fact wins when two disagree, such as sleep being disabled
 * while an idle time is set.
 */
#include "core/checks/ReachabilityChecks.h"

#include "tests/core/CheckResultPrinter.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using namespace quellin;

namespace {

// These links are expected only beside a failure: energy for sleep, network for a lost connection
// and sharing for a missing way in. The lid and Tailscale results below carry no link.
constexpr auto energySettings = "x-apple.systempreferences:com.apple.Battery-Settings.extension";
constexpr auto networkSettings = "x-apple.systempreferences:com.apple.Network-Settings.extension";
constexpr auto sharingSettings = "x-apple.systempreferences:com.apple.Sharing-Settings.extension";

// One row type serves all the tables. The expected result is optional because the lid check gives
// none on a desktop; the other tables fill it in each row.
struct Case {
    const char* name;
    Facts facts;
    Lang lang;
    std::optional<CheckResult> expected;
};

// Puts each expected result into the group CheckGroup::now. The last two arguments default to
// none, so a row without them asserts that the check offers no fix and no link; leaving them out
// does not mean that they are ignored.
CheckResult nowResult(CheckID id, Level level, std::string title, std::string detail,
                      std::optional<std::string> fix = std::nullopt,
                      std::optional<std::string> settingsURL = std::nullopt) {
    return expectedResult(id, CheckGroup::now, level, std::move(title), std::move(detail),
                          std::move(fix), std::move(settingsURL));
}

// No value stands for a setting that could not be read, 0 for never and a positive number for idle
// minutes. sleepDisabled keeps its default from Facts here, and the rows that expect a failure
// hold only as long as that default is not true.
Facts sleepingAfter(std::optional<int> minutes) {
    Facts facts;
    facts.acSleepMinutes = minutes;
    return facts;
}

// Builds on sleepingAfter so that both facts are present at once and a row can set one against the
// other.
Facts sleepDisabledAnd(std::optional<int> minutes) {
    auto facts = sleepingAfter(minutes);
    facts.sleepDisabled = true;
    return facts;
}

// Both arguments are bool and easy to swap: the battery comes first, and it decides whether there
// is a result at all.
Facts lidFacts(bool hasBattery, bool sleepDisabled) {
    Facts facts;
    facts.hasBattery = hasBattery;
    facts.sleepDisabled = sleepDisabled;
    return facts;
}

// There are three states: true is connected, false is not connected, and no value means that the
// state was not obtained in time.
Facts networkFacts(std::optional<bool> up) {
    Facts facts;
    facts.networkUp = up;
    return facts;
}

Facts tailscaleFacts(TailscaleState state) {
    Facts facts;
    facts.tailscale = std::move(state);
    return facts;
}

// The app names are expected in the detail text in the order given here, so a row has to list them
// in the order it wants to see.
Facts doorFacts(bool screenSharing, bool remoteLogin, std::vector<std::string> apps) {
    Facts facts;
    facts.screenSharingOn = screenSharing;
    facts.remoteLoginOn = remoteLogin;
    facts.remoteApps = std::move(apps);
    return facts;
}

// One billion Unix seconds fell in 2001, so a key with this expiry has expired on whatever day the
// tests run.
const Time anExpiryLongPast = timeFromUnixSeconds(1'000'000'000);

} // namespace

TEST(ReachabilityChecks, Sleep) {
    // The advice does not depend on the number of minutes, so one text for each language serves
    // the failing rows. It names the place of the setting on both desktops and notebooks.
    const std::string sleepFixEn = "In System Settings > Energy (Battery > Options on a notebook), "
                                   "turn on \"Prevent automatic "
                                   "sleeping when the display is off\".";
    const std::string sleepFixJa = "システム設定の「エネルギー」（ノート型は「バッテリー」→「オプシ"
                                   "ョン」）で、ディスプレイがオフの"
                                   "ときに自動でスリープさせない設定をオンにします。";
    // sleepDisabled outweighs the idle time: with it set, 1 minute and an unreadable value both
    // give "Never sleeps". Without it, no value gives info, 0 gives ok and a positive number
    // fails, so 0 must not be taken for a very short wait. The number goes into title and detail
    // as plain digits: 12345, not 12,345.
    const std::vector<Case> cases{
        {"unreadable", sleepingAfter(std::nullopt), Lang::en,
         nowResult(CheckID::sleep, Level::info, "Could not read the sleep setting",
                   "The setting could not be read from pmset.")},
        {"unreadable ja", sleepingAfter(std::nullopt), Lang::ja,
         nowResult(CheckID::sleep, Level::info, "スリープ設定を読めなかった",
                   "pmset から設定を読み取れませんでした。")},
        {"never", sleepingAfter(0), Lang::en,
         nowResult(CheckID::sleep, Level::ok, "Never sleeps",
                   "This Mac is set to never sleep on its own while on power.")},
        {"never ja", sleepingAfter(0), Lang::ja,
         nowResult(CheckID::sleep, Level::ok, "スリープしない",
                   "電源につないでいる間、自動ではスリープしない設定です。")},
        {"sleep disabled system-wide, idle setting 1 min", sleepDisabledAnd(1), Lang::en,
         nowResult(CheckID::sleep, Level::ok, "Never sleeps",
                   "This Mac is set to never sleep on its own while on power.")},
        {"sleep disabled system-wide, idle setting unreadable ja", sleepDisabledAnd(std::nullopt),
         Lang::ja,
         nowResult(CheckID::sleep, Level::ok, "スリープしない",
                   "電源につないでいる間、自動ではスリープしない設定です。")},
        {"one minute", sleepingAfter(1), Lang::en,
         nowResult(CheckID::sleep, Level::fail, "Sleeps after 1 min",
                   "After 1 idle minutes this Mac sleeps and can no longer be reached.", sleepFixEn,
                   energySettings)},
        {"thirty minutes ja", sleepingAfter(30), Lang::ja,
         nowResult(CheckID::sleep, Level::fail, "30分でスリープする",
                   "操作しないまま30分たつとスリープし、外から届かなくなります。", sleepFixJa,
                   energySettings)},
        {"large number has no grouping", sleepingAfter(12345), Lang::en,
         nowResult(CheckID::sleep, Level::fail, "Sleeps after 12345 min",
                   "After 12345 idle minutes this Mac sleeps and can no longer be reached.",
                   sleepFixEn, energySettings)},
    };
    // A mismatch does not end the loop: the remaining rows still run, and the trace tells by name
    // which row differed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReachabilityChecks::sleep(c.facts, c.lang), c.expected);
    }
}

// Without a battery there is no result, not even an ok one, whatever the sleep setting and
// language. With a battery the outcome follows sleepDisabled: true gives ok, false gives info. The
// second is not counted as a failure, and its advice stands in the detail with no separate fix.
TEST(ReachabilityChecks, LidOnlyForNotebooks) {
    const std::vector<Case> cases{
        {"desktop, sleep disabled", lidFacts(false, true), Lang::en, std::nullopt},
        {"desktop, sleep enabled", lidFacts(false, false), Lang::ja, std::nullopt},
        {"awake", lidFacts(true, true), Lang::en,
         nowResult(CheckID::lid, Level::ok, "Stays awake with the lid closed",
                   "Sleep is disabled, so closing the lid does not stop this Mac.")},
        {"awake ja", lidFacts(true, true), Lang::ja,
         nowResult(CheckID::lid, Level::ok, "蓋を閉じても動き続ける",
                   "スリープが無効になっているので、蓋を閉じても止まりません。")},
        {"sleeps", lidFacts(true, false), Lang::en,
         nowResult(CheckID::lid, Level::info, "Closing the lid puts it to sleep",
                   "A notebook sleeps when the lid is closed without an external display. Leave it "
                   "open, or use a keep-awake tool such as Kavrel.")},
        {"sleeps ja", lidFacts(true, false), Lang::ja,
         nowResult(
             CheckID::lid, Level::info, "蓋を閉じるとスリープする",
             "ノート型は、外部ディスプレイなしで蓋を閉じるとスリープします。開いたまま置くか、"
             "Kavrel のようなスリープ防止ツールを使ってください。")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReachabilityChecks::lid(c.facts, c.lang), c.expected);
    }
}

TEST(ReachabilityChecks, Network) {
    // A missing state must not be taken for true or false: it gives info with no fix, since
    // nothing is known to be wrong. Only a definite false fails, and it brings both advice and a
    // link.
    const std::vector<Case> cases{
        {"unknown is info, never ok", networkFacts(std::nullopt), Lang::en,
         nowResult(CheckID::network, Level::info, "Could not check the network",
                   "The network state did not come back in time.")},
        {"unknown ja", networkFacts(std::nullopt), Lang::ja,
         nowResult(CheckID::network, Level::info, "ネットの状態を確かめられなかった",
                   "ネットワークの状態を時間内に取得できませんでした。")},
        {"up", networkFacts(true), Lang::en,
         nowResult(CheckID::network, Level::ok, "Connected to the network",
                   "This Mac has a route to the outside.")},
        {"up ja", networkFacts(true), Lang::ja,
         nowResult(CheckID::network, Level::ok, "ネットにつながっている",
                   "この Mac から外へ出る経路があります。")},
        {"down", networkFacts(false), Lang::en,
         nowResult(CheckID::network, Level::fail, "Not connected to the network",
                   "With no network connection this Mac cannot be reached from outside.",
                   "Check the Wi-Fi or Ethernet connection.", networkSettings)},
        {"down ja", networkFacts(false), Lang::ja,
         nowResult(CheckID::network, Level::fail, "ネットにつながっていない",
                   "ネットワークにつながっていないので、外からは届きません。",
                   "Wi-Fi か LAN ケーブルの接続を確かめます。", networkSettings)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReachabilityChecks::network(c.facts, c.lang), c.expected);
    }
}

TEST(ReachabilityChecks, TailscaleWhenItDidNotAnswer) {
    // The three states differ in how much is known. Not installed is only info, since this Mac may
    // be reached another way. Installed but not running is a failure. Running with an unreadable
    // state is a warning, because it may or may not be connected. The last two bring advice, the
    // first does not.
    const std::vector<Case> cases{
        {"not installed", tailscaleFacts(TailscaleState::notInstalled()), Lang::en,
         nowResult(CheckID::tailscale, Level::info, "Tailscale is not installed",
                   "Tailscale was not found. That is fine if you reach this Mac another way.")},
        {"not installed ja", tailscaleFacts(TailscaleState::notInstalled()), Lang::ja,
         nowResult(CheckID::tailscale, Level::info, "Tailscale は入っていない",
                   "Tailscale は見つかりませんでした。ほかの方法で外から届くなら問題ありません。")},
        {"not running", tailscaleFacts(TailscaleState::notRunning()), Lang::en,
         nowResult(
             CheckID::tailscale, Level::fail, "Tailscale is not running",
             "Tailscale is installed but not running, so this Mac cannot be reached over "
             "Tailscale.",
             "Open the Tailscale app. Setting it to launch at login keeps this from happening "
             "again.")},
        {"not running ja", tailscaleFacts(TailscaleState::notRunning()), Lang::ja,
         nowResult(
             CheckID::tailscale, Level::fail, "Tailscale が動いていない",
             "Tailscale は入っていますが、動いていません。このままでは Tailscale 経由で届きませ"
             "ん。",
             "Tailscale アプリを起動します。Tailscale の設定で、ログイン時に起動するようにして"
             "おくと安心です。")},
        {"unreadable", tailscaleFacts(TailscaleState::unreadable()), Lang::en,
         nowResult(CheckID::tailscale, Level::warn, "Could not read the state of Tailscale",
                   "Tailscale is running, but its state could not be read, so whether it is "
                   "connected is not known.",
                   "Open Tailscale in the menu bar and see whether it is connected.")},
        {"unreadable ja", tailscaleFacts(TailscaleState::unreadable()), Lang::ja,
         nowResult(
             CheckID::tailscale, Level::warn, "Tailscale の状態を読めなかった",
             "Tailscale は動いていますが、状態を読み取れませんでした。つながっているかどうかは"
             "分かりません。",
             "メニューバーの Tailscale を開いて、接続中かどうかを確かめます。")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReachabilityChecks::tailscale(c.facts, c.lang), c.expected);
    }
}

TEST(ReachabilityChecks, TailscaleConnected) {
    // An ok result needs the word "Running", true after it and no health lines. Health lines turn
    // ok into a warning, and each goes on its own line below the usual detail, so two of them make
    // a detail of three lines. They are shown as received: "DNS 警告" is not translated.
    const std::vector<Case> cases{
        {"connected", tailscaleFacts(TailscaleState::running("Running", true)), Lang::en,
         nowResult(CheckID::tailscale, Level::ok, "Tailscale is connected",
                   "This Mac is connected to your tailnet.")},
        {"connected ja", tailscaleFacts(TailscaleState::running("Running", true)), Lang::ja,
         nowResult(CheckID::tailscale, Level::ok, "Tailscale 接続中",
                   "Tailscale のネットワークにつながっています。")},
        // The key belongs to its own check: an expired one does not change this outcome.
        {"connected, key expiry not read here",
         tailscaleFacts(TailscaleState::running("Running", true, anExpiryLongPast)), Lang::en,
         nowResult(CheckID::tailscale, Level::ok, "Tailscale is connected",
                   "This Mac is connected to your tailnet.")},
        {"connected with warnings",
         tailscaleFacts(TailscaleState::running("Running", true, std::nullopt,
                                                {"DNS is not working", "Clock is off"})),
         Lang::en,
         nowResult(CheckID::tailscale, Level::warn, "Tailscale reports a warning",
                   "This Mac is connected to your tailnet.\nDNS is not working\nClock is off",
                   "Open Tailscale from the menu bar and read the warning.")},
        {"connected with a warning ja",
         tailscaleFacts(TailscaleState::running("Running", true, std::nullopt, {"DNS 警告"})),
         Lang::ja,
         nowResult(CheckID::tailscale, Level::warn, "Tailscale が警告を出している",
                   "Tailscale のネットワークにつながっています。\nDNS 警告",
                   "メニューバーの Tailscale を開いて、警告の内容を確かめます。")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReachabilityChecks::tailscale(c.facts, c.lang), c.expected);
    }
}

// Health lines do not change the level here, which is already a failure. They follow the detail of
// the offline and disconnected results: "Starting" with "a" and "b" ends in one line for each. For
// a logged-out state they are left out, and the detail is the fixed text alone.
TEST(ReachabilityChecks, TailscaleNotConnected) {
    // The fix follows from the kind of failure and not from the health lines: offline asks to
    // check the network first, logged out to log in, and disconnected to choose Connect.
    const std::string offlineFixEn =
        "Check the network, then reconnect from the Tailscale menu bar icon.";
    const std::string loginFixEn = "Log in from the Tailscale menu bar icon.";
    const std::string connectFixEn = "Choose Connect from the Tailscale menu bar icon.";
    // The state word counts before the flag after it. "NeedsLogin" asks for a login, "Running"
    // with false is offline, and the other words here count as disconnected even when the flag is
    // true, as with "Starting". Case matters, so "running" with true is disconnected too. The
    // disconnected detail quotes the word, so the user sees the state exactly as it was reported.
    const std::vector<Case> cases{
        {"offline", tailscaleFacts(TailscaleState::running("Running", false)), Lang::en,
         nowResult(CheckID::tailscale, Level::fail, "Tailscale is offline",
                   "Tailscale is running but is not connected to your tailnet.", offlineFixEn)},
        {"offline with a health line",
         tailscaleFacts(TailscaleState::running("Running", false, std::nullopt, {"no route"})),
         Lang::en,
         nowResult(CheckID::tailscale, Level::fail, "Tailscale is offline",
                   "Tailscale is running but is not connected to your tailnet.\nno route",
                   offlineFixEn)},
        {"offline ja",
         tailscaleFacts(TailscaleState::running("Running", false, std::nullopt, {"no route"})),
         Lang::ja,
         nowResult(CheckID::tailscale, Level::fail, "Tailscale がオフライン",
                   "Tailscale は動いていますが、Tailscale のネットワークにつながっていません。\nno "
                   "route",
                   "ネットの接続を確かめてから、メニューバーの Tailscale でつなぎ直します。")},
        {"logged out, health lines left out",
         tailscaleFacts(TailscaleState::running("NeedsLogin", false, std::nullopt,
                                                {"logged out", "key expired"})),
         Lang::en,
         nowResult(CheckID::tailscale, Level::fail, "Tailscale needs you to log in",
                   "Tailscale is logged out. This Mac cannot be reached until you log in again.",
                   loginFixEn)},
        {"logged out ja",
         tailscaleFacts(TailscaleState::running("NeedsLogin", false, std::nullopt, {"logged out"})),
         Lang::ja,
         nowResult(CheckID::tailscale, Level::fail, "Tailscale にログインが必要",
                   "Tailscale からログアウトした状態です。ログインし直すまで届きません。",
                   "メニューバーの Tailscale からログインします。")},
        {"stopped, health appended",
         tailscaleFacts(TailscaleState::running("Stopped", false, std::nullopt, {"stopped"})),
         Lang::en,
         nowResult(CheckID::tailscale, Level::fail, "Tailscale is disconnected",
                   "Tailscale is not connected (its state is \"Stopped\"). The app being open is "
                   "not the same as being connected, and this Mac cannot be reached over Tailscale "
                   "as it stands.\nstopped",
                   connectFixEn)},
        {"state word compared case-sensitively",
         tailscaleFacts(TailscaleState::running("running", true)), Lang::en,
         nowResult(CheckID::tailscale, Level::fail, "Tailscale is disconnected",
                   "Tailscale is not connected (its state is \"running\"). The app being open is "
                   "not the same as being connected, and this Mac cannot be reached over Tailscale "
                   "as it stands.",
                   connectFixEn)},
        {"needslogin in lower case is not logged out",
         tailscaleFacts(TailscaleState::running("needslogin", false)), Lang::en,
         nowResult(CheckID::tailscale, Level::fail, "Tailscale is disconnected",
                   "Tailscale is not connected (its state is \"needslogin\"). The app being open "
                   "is not the same as being connected, and this Mac cannot be reached over "
                   "Tailscale as it stands.",
                   connectFixEn)},
        {"starting ja",
         tailscaleFacts(TailscaleState::running("Starting", true, std::nullopt, {"a", "b"})),
         Lang::ja,
         nowResult(
             CheckID::tailscale, Level::fail, "Tailscale が切断されている",
             "Tailscale は接続していません（状態は「Starting」）。アプリが開いていても、接続は"
             "別です。このままでは Tailscale 経由で届きません。\na\nb",
             "メニューバーの Tailscale で接続（Connect）を選びます。")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReachabilityChecks::tailscale(c.facts, c.lang), c.expected);
    }
}

// One way in is enough for ok, whichever it is. The check fails when both services are off and the
// app list is empty, and it then advises turning on Screen Sharing, with a link to the sharing
// settings.
TEST(ReachabilityChecks, Door) {
    // The detail names the ways in a fixed order, Screen Sharing, Remote Login and then the apps,
    // joined by " / ". The two services are translated, while app names stay as they are. With
    // both services on and two apps, the Japanese row has four entries and three separators; a
    // lone app stands without a separator.
    const std::vector<Case> cases{
        {"none", doorFacts(false, false, {}), Lang::en,
         nowResult(
             CheckID::door, Level::fail, "No way in from outside",
             "Screen Sharing and Remote Login are off, and no remote desktop host is running.",
             "Turn on Screen Sharing in System Settings > General > Sharing.", sharingSettings)},
        {"none ja", doorFacts(false, false, {}), Lang::ja,
         nowResult(CheckID::door, Level::fail, "外から操作する入口がない",
                   "画面共有もリモートログインもオフで、リモート操作用のアプリも動いていません。",
                   "システム設定の「一般」→「共有」で「画面共有」をオンにします。",
                   sharingSettings)},
        {"screen sharing", doorFacts(true, false, {}), Lang::en,
         nowResult(CheckID::door, Level::ok, "There is a way in from outside",
                   "Available: Screen Sharing")},
        {"remote login and an app", doorFacts(false, true, {"Jump Desktop Connect"}), Lang::en,
         nowResult(CheckID::door, Level::ok, "There is a way in from outside",
                   "Available: Remote Login (SSH) / Jump Desktop Connect")},
        {"everything, app names untranslated",
         doorFacts(true, true, {"AnyDesk", "Jump Desktop Connect"}), Lang::ja,
         nowResult(CheckID::door, Level::ok, "外から操作する入口がある",
                   "使える入口: 画面共有 / リモートログイン（SSH） / AnyDesk / Jump Desktop "
                   "Connect")},
        {"only an app", doorFacts(false, false, {"TeamViewer"}), Lang::ja,
         nowResult(CheckID::door, Level::ok, "外から操作する入口がある", "使える入口: TeamViewer")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReachabilityChecks::door(c.facts, c.lang), c.expected);
    }
}
