/*
 * Judges from gathered facts whether this Mac can be reached from outside: that it stays awake,
 * has a network, is connected to Tailscale and offers something to log in to. Each check reads the
 * facts on its own and builds one result, so they can run in any order, and one may pass while
 * another fails. A state that breaks access is a fail and carries a fix, while a sleep setting or
 * network state that could not be read is only info. The Tailscale check hands its work to a
 * visitor with one overload per state; the others are plain chains of conditions in which the
 * first match wins.
 */
#include "core/checks/ReachabilityChecks.h"

#include "core/base/TextLines.h"
#include "core/checks/Checks.h"
#include "core/model/SystemSettings.h"

#include <string>
#include <variant>
#include <vector>

namespace quellin::ReachabilityChecks {

namespace {

using Checks::healthSuffix;
using Checks::result;

// One outcome per state Tailscale can be in; a state added later fails to compile here
// until it has its own wording.
struct TailscaleOutcome {
    // std::visit passes only the state to the overloads, so the language travels in the visitor
    // itself.
    Lang lang;

    // Info rather than fail, because Tailscale is only one way to reach the Mac. No fix is given,
    // since nothing has to be changed.
    CheckResult operator()(const TailscaleState::NotInstalled&) const {
        return result(
            CheckID::tailscale, Level::info,
            pick(lang, "Tailscale は入っていない", "Tailscale is not installed"),
            pick(lang,
                 "Tailscale は見つかりませんでした。ほかの方法で外から届くなら問題ありません。",
                 "Tailscale was not found. That is fine if you reach this Mac another way."));
    }

    CheckResult operator()(const TailscaleState::NotRunning&) const {
        return result(CheckID::tailscale, Level::fail,
                      pick(lang, "Tailscale が動いていない", "Tailscale is not running"),
                      pick(lang,
                           "Tailscale は入っていますが、動いていません。このままでは Tailscale "
                           "経由で届きません。",
                           "Tailscale is installed but not running, so this Mac cannot be reached "
                           "over Tailscale."),
                      pick(lang,
                           "Tailscale アプリを起動します。Tailscale "
                           "の設定で、ログイン時に起動するようにしておくと安心です。",
                           "Open the Tailscale app. Setting it to launch at login keeps this from "
                           "happening again."));
    }

    // A warning, halfway between the other outcomes: the process was seen, so it is not a plain
    // fail, but nothing shows that it is connected.
    CheckResult operator()(const TailscaleState::Unreadable&) const {
        return result(
            CheckID::tailscale, Level::warn,
            pick(lang, "Tailscale の状態を読めなかった", "Could not read the state of Tailscale"),
            pick(lang,
                 "Tailscale "
                 "は動いていますが、状態を読み取れませんでした。つながっているかどうかは分かりませ"
                 "ん。",
                 "Tailscale is running, but its state could not be read, so whether it is "
                 "connected is not known."),
            pick(lang, "メニューバーの Tailscale を開いて、接続中かどうかを確かめます。",
                 "Open Tailscale in the menu bar and see whether it is connected."));
    }

    // Running means only that the program is up; backendState tells whether it is connected. The
    // tests go from the connected state through the logged-out one to a last branch that takes any
    // other text, so a state this code does not know is reported as disconnected rather than as
    // fine.
    CheckResult operator()(const TailscaleState::Running& running) const {
        const std::string& state = running.backendState;
        if (state == "Running") {
            // A backend state of "Running" is not enough by itself: the Mac must also be online in
            // its tailnet. This is tested before the health messages, so an offline Mac gets a
            // fail and not just a warning.
            if (!running.selfOnline) {
                return result(
                    CheckID::tailscale, Level::fail,
                    pick(lang, "Tailscale がオフライン", "Tailscale is offline"),
                    pick(lang,
                         "Tailscale は動いていますが、Tailscale "
                         "のネットワークにつながっていません。",
                         "Tailscale is running but is not connected to your tailnet.") +
                        healthSuffix(running),
                    pick(lang,
                         "ネットの接続を確かめてから、メニューバーの Tailscale でつなぎ直します。",
                         "Check the network, then reconnect from the Tailscale menu bar icon."));
            }
            // Shared by the ok and the warning results, since both describe a Mac that is
            // connected; the warning appends the health messages to it.
            const std::string connected = pick(lang, "Tailscale のネットワークにつながっています。",
                                               "This Mac is connected to your tailnet.");
            // Any health message at all lowers the result from ok to a warning, but not to a fail,
            // because the connection is up.
            if (running.health.empty()) {
                return result(CheckID::tailscale, Level::ok,
                              pick(lang, "Tailscale 接続中", "Tailscale is connected"), connected);
            }
            return result(CheckID::tailscale, Level::warn,
                          pick(lang, "Tailscale が警告を出している", "Tailscale reports a warning"),
                          connected + healthSuffix(running),
                          pick(lang, "メニューバーの Tailscale を開いて、警告の内容を確かめます。",
                               "Open Tailscale from the menu bar and read the warning."));
        }
        if (state == "NeedsLogin") {
            // Logged out: the health messages only repeat that, so they are left out.
            return result(
                CheckID::tailscale, Level::fail,
                pick(lang, "Tailscale にログインが必要", "Tailscale needs you to log in"),
                pick(lang, "Tailscale からログアウトした状態です。ログインし直すまで届きません。",
                     "Tailscale is logged out. This Mac cannot be reached until you log in again."),
                pick(lang, "メニューバーの Tailscale からログインします。",
                     "Log in from the Tailscale menu bar icon."));
        }
        // The state is quoted as Tailscale reports it, untranslated, so the owner can look it up.
        // A backendState of "Stopped" gives: its state is "Stopped".
        const std::string detail =
            lang == Lang::ja ? "Tailscale は接続していません（状態は「" + state +
                                   "」）。アプリが開いていても、接続は別です。このままでは "
                                   "Tailscale 経由で届きません。"
                             : "Tailscale is not connected (its state is \"" + state +
                                   "\"). The app being open is not the same as being connected, "
                                   "and this Mac cannot be reached over Tailscale as it stands.";
        // Unlike the logged-out case, the health messages are kept here, as they may tell why the
        // connection is down.
        return result(CheckID::tailscale, Level::fail,
                      pick(lang, "Tailscale が切断されている", "Tailscale is disconnected"),
                      detail + healthSuffix(running),
                      pick(lang, "メニューバーの Tailscale で接続（Connect）を選びます。",
                           "Choose Connect from the Tailscale menu bar icon."));
    }
};

} // namespace

// Considers only the sleep timer used on mains power. Zero minutes means the timer never fires,
// and any other number fails the check, however long it is.
CheckResult sleep(const Facts& facts, Lang lang) {
    // Sleep disabled system-wide (a keep-awake tool, `pmset disablesleep`) overrides the idle
    // setting, which then often still reads 1 minute.
    if (facts.sleepDisabled || facts.acSleepMinutes == 0) {
        return result(CheckID::sleep, Level::ok, pick(lang, "スリープしない", "Never sleeps"),
                      pick(lang, "電源につないでいる間、自動ではスリープしない設定です。",
                           "This Mac is set to never sleep on its own while on power."));
    }
    // An unread setting is not equal to 0, so it passes the test above and arrives here. This
    // return must stay ahead of the dereference below.
    if (!facts.acSleepMinutes) {
        return result(CheckID::sleep, Level::info,
                      pick(lang, "スリープ設定を読めなかった", "Could not read the sleep setting"),
                      pick(lang, "pmset から設定を読み取れませんでした。",
                           "The setting could not be read from pmset."));
    }
    // Known and not zero from here on. A value of 10 gives the title "Sleeps after 10 min" and a
    // detail that speaks of 10 idle minutes.
    const std::string minutes = std::to_string(*facts.acSleepMinutes);
    return result(
        CheckID::sleep, Level::fail,
        lang == Lang::ja ? minutes + "分でスリープする" : "Sleeps after " + minutes + " min",
        lang == Lang::ja
            ? "操作しないまま" + minutes + "分たつとスリープし、外から届かなくなります。"
            : "After " + minutes + " idle minutes this Mac sleeps and can no longer be reached.",
        pick(lang,
             "システム設定の「エネルギー」（ノート型は「バッテリー」→「オプション」）で、ディスプレ"
             "イがオフのときに自動でスリープさせない設定をオンにします。",
             "In System Settings > Energy (Battery > Options on a notebook), turn on \"Prevent "
             "automatic sleeping when the display is off\"."),
        SystemSettings::energy);
}

// Returns nothing for a Mac without a battery, which is taken to have no lid, so the check is left
// out of the list instead of being shown as passed.
std::optional<CheckResult> lid(const Facts& facts, Lang lang) {
    if (!facts.hasBattery) {
        return std::nullopt;
    }
    // Only sleep disabled system-wide counts here. An idle timer of 0 does not keep a notebook
    // awake once its lid is closed, so sleep() can report ok while this check still says that
    // closing the lid puts it to sleep.
    if (facts.sleepDisabled) {
        return result(CheckID::lid, Level::ok,
                      pick(lang, "蓋を閉じても動き続ける", "Stays awake with the lid closed"),
                      pick(lang, "スリープが無効になっているので、蓋を閉じても止まりません。",
                           "Sleep is disabled, so closing the lid does not stop this Mac."));
    }
    // Info and not a fail, because it does harm only if someone closes the lid; a notebook left
    // open stays reachable as far as this check goes.
    return result(CheckID::lid, Level::info,
                  pick(lang, "蓋を閉じるとスリープする", "Closing the lid puts it to sleep"),
                  pick(lang,
                       "ノート型は、外部ディスプレイなしで蓋を閉じるとスリープします。開いたまま置"
                       "くか、Kavrel のようなスリープ防止ツールを使ってください。",
                       "A notebook sleeps when the lid is closed without an external display. "
                       "Leave it open, or use a keep-awake tool such as Kavrel."));
}

// networkUp may be missing as well as true or false. The first test asks whether it was read at
// all and the second looks at its value, so a lookup that did not finish in time is not reported
// as a lost connection.
CheckResult network(const Facts& facts, Lang lang) {
    if (!facts.networkUp) {
        return result(CheckID::network, Level::info,
                      pick(lang, "ネットの状態を確かめられなかった", "Could not check the network"),
                      pick(lang, "ネットワークの状態を時間内に取得できませんでした。",
                           "The network state did not come back in time."));
    }
    if (*facts.networkUp) {
        return result(CheckID::network, Level::ok,
                      pick(lang, "ネットにつながっている", "Connected to the network"),
                      pick(lang, "この Mac から外へ出る経路があります。",
                           "This Mac has a route to the outside."));
    }
    // Read, and false: the one case that fails. It also points to the network pane of System
    // Settings, which the other two results do not need.
    return result(CheckID::network, Level::fail,
                  pick(lang, "ネットにつながっていない", "Not connected to the network"),
                  pick(lang, "ネットワークにつながっていないので、外からは届きません。",
                       "With no network connection this Mac cannot be reached from outside."),
                  pick(lang, "Wi-Fi か LAN ケーブルの接続を確かめます。",
                       "Check the Wi-Fi or Ethernet connection."),
                  SystemSettings::network);
}

// The visitor is built anew for each call and holds nothing but the language, so no state carries
// over between checks.
CheckResult tailscale(const Facts& facts, Lang lang) {
    return std::visit(TailscaleOutcome{lang}, facts.tailscale.value);
}

// Gathers every way to operate the Mac and passes if there is at least one. It does not ask
// whether the network or Tailscale is up; those have their own checks, so an ok here means only
// that something is there to answer.
CheckResult door(const Facts& facts, Lang lang) {
    std::vector<std::string> waysIn;
    if (facts.screenSharingOn) {
        waysIn.push_back(pick(lang, "画面共有", "Screen Sharing"));
    }
    if (facts.remoteLoginOn) {
        waysIn.push_back(pick(lang, "リモートログイン（SSH）", "Remote Login (SSH)"));
    }
    // App names are the apps' own and stay untranslated.
    waysIn.insert(waysIn.end(), facts.remoteApps.begin(), facts.remoteApps.end());

    // One entry is enough, and all of them are listed. With both sharing services on and no remote
    // apps, the English detail reads "Available: Screen Sharing / Remote Login (SSH)".
    if (!waysIn.empty()) {
        return result(CheckID::door, Level::ok,
                      pick(lang, "外から操作する入口がある", "There is a way in from outside"),
                      pick(lang, "使える入口: ", "Available: ") + joined(waysIn, " / "));
    }
    // Reached only when both services are off and remoteApps is empty, which is what lets the
    // detail state all three. The fix names Screen Sharing alone, although any one of the three
    // would turn the check to ok.
    return result(
        CheckID::door, Level::fail,
        pick(lang, "外から操作する入口がない", "No way in from outside"),
        pick(lang, "画面共有もリモートログインもオフで、リモート操作用のアプリも動いていません。",
             "Screen Sharing and Remote Login are off, and no remote desktop host is running."),
        pick(lang, "システム設定の「一般」→「共有」で「画面共有」をオンにします。",
             "Turn on Screen Sharing in System Settings > General > Sharing."),
        SystemSettings::sharing);
}

} // namespace quellin::ReachabilityChecks
