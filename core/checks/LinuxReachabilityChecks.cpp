/*
 * Judges whether a Linux computer can be reached at this moment: whether it stays awake, has a
 * route out, is on its tailnet and has something to connect to. The checks read facts gathered
 * beforehand and return at the first case that matches, so the order of the tests is part of the
 * logic. In the sleep, network and door checks a fact that could not be read leads to info instead
 * of fail, while an unreadable Tailscale state warns. Tailscale's states are told apart by a
 * visitor, and small helpers supply shared wording, settings links and the SSH server advice.
 */
#include "core/checks/LinuxReachabilityChecks.h"

#include "core/base/TextLines.h"
#include "core/checks/Checks.h"
#include "core/model/LinuxSettings.h"

#include <string>
#include <variant>
#include <vector>

namespace quellin::LinuxReachabilityChecks {

namespace {

using Checks::healthSuffix;
using Checks::result;

// These are names, the same in both languages, so no Lang is needed. The switch has no default,
// which lets a compiler warn when an enumerator is added without a name; the return after it
// covers a value outside the enumerators.
std::string sourceName(SleepSource source) {
    switch (source) {
    case SleepSource::logind:
        return "logind";
    case SleepSource::gnome:
        return "GNOME";
    case SleepSource::kde:
        return "KDE Plasma";
    }
    return "logind";
}

// Ties the panel to the settings program recorded in the facts. The optional goes straight into
// the last argument of result, where an empty one means that no link is offered.
std::optional<std::string> settingsFor(const LinuxFacts& linuxFacts, LinuxSettings::Panel panel) {
    return LinuxSettings::url(linuxFacts.settingsProgram, panel);
}

// Both ways of staying awake, masked sleep and no idle sleep, share this title and level; they
// differ in the explanation alone.
CheckResult neverSleeps(std::string detail, Lang lang) {
    return result(CheckID::sleep, Level::ok, pick(lang, "スリープしない", "Never sleeps"),
                  std::move(detail));
}

// Visitor for the Tailscale state: std::visit calls the overload for the alternative the variant
// holds. There is no catch-all overload, so a new alternative has to be given its own result here
// before the code builds. The language is a member because std::visit passes in nothing but the
// state.
struct TailscaleOutcome {
    Lang lang;

    // Info and no remedy: another route may serve just as well, so the absence proves nothing.
    // Whether there is anything to connect to is judged separately by door.
    CheckResult operator()(const TailscaleState::NotInstalled&) const {
        return result(CheckID::tailscale, Level::info,
                      pick(lang, "Tailscale は入っていない", "Tailscale is not installed"),
                      pick(lang,
                           "Tailscale は見つかりませんでした。ほかの方法で外から届くなら問題ありま"
                           "せん。",
                           "Tailscale was not found. That is fine if you reach this computer "
                           "another way."));
    }

    // The suggested command does two jobs. Starting the daemon cures this result at once, and
    // enabling it is what the restart check looks at; a daemon that was merely started would be
    // gone after the next boot.
    CheckResult operator()(const TailscaleState::NotRunning&) const {
        return result(CheckID::tailscale, Level::fail,
                      pick(lang, "Tailscale が動いていない", "Tailscale is not running"),
                      pick(lang,
                           "Tailscale は入っていますが、デーモン（tailscaled）が動いていません。こ"
                           "のままでは Tailscale 経由で届きません。",
                           "Tailscale is installed but its daemon (tailscaled) is not running, so "
                           "this computer cannot be reached over Tailscale."),
                      pick(lang,
                           "いまも起動のたびにも動くようにします: sudo systemctl enable --now "
                           "tailscaled",
                           "Start it now and at every boot: sudo systemctl enable --now "
                           "tailscaled"));
    }

    // Sits between ok and fail on purpose: the daemon is up, so the computer is not known to be
    // cut off, but no connection is confirmed either.
    CheckResult operator()(const TailscaleState::Unreadable&) const {
        return result(
            CheckID::tailscale, Level::warn,
            pick(lang, "Tailscale の状態を読めなかった", "Could not read the state of Tailscale"),
            pick(lang,
                 "tailscaled は動いていますが、tailscale status "
                 "から状態を読み取れませんでした。つながっているかどうかは分かりません。",
                 "tailscaled is running, but its state could not be read from tailscale status, "
                 "so whether it is connected is not known."),
            pick(lang, "tailscale status を実行して、接続中かどうかを確かめます。",
                 "Run tailscale status and see whether it is connected."));
    }

    // Narrows down in three stages: the state word, then whether this computer is online, then the
    // health warnings. With "Running", online and one health line the result is warn; the same
    // facts with selfOnline false give fail.
    CheckResult operator()(const TailscaleState::Running& running) const {
        const std::string& state = running.backendState;
        const std::string reconnect = "sudo tailscale up";
        if (state == "Running") {
            // The state word describes the daemon and does not prove a connection, so an offline
            // computer has to fail before health is considered. The health lines are still
            // appended, since they may tell why.
            if (!running.selfOnline) {
                return result(CheckID::tailscale, Level::fail,
                              pick(lang, "Tailscale がオフライン", "Tailscale is offline"),
                              pick(lang,
                                   "Tailscale は動いていますが、Tailscale "
                                   "のネットワークにつながっていません。",
                                   "Tailscale is running but is not connected to your tailnet.") +
                                  healthSuffix(running),
                              pick(lang, "ネットの接続を確かめてから、つなぎ直します: ",
                                   "Check the network, then reconnect: ") +
                                  reconnect);
            }
            const std::string connected = pick(lang, "Tailscale のネットワークにつながっています。",
                                               "This computer is connected to your tailnet.");
            // Health warnings turn an otherwise good connection into a warn. The sentence that it
            // is connected stays in front, so the reader can tell a warning from an outage.
            if (running.health.empty()) {
                return result(CheckID::tailscale, Level::ok,
                              pick(lang, "Tailscale 接続中", "Tailscale is connected"), connected);
            }
            return result(CheckID::tailscale, Level::warn,
                          pick(lang, "Tailscale が警告を出している", "Tailscale reports a warning"),
                          connected + healthSuffix(running),
                          pick(lang, "tailscale status を実行して、警告の内容を確かめます。",
                               "Run tailscale status and read the warning."));
        }
        // Kept apart from the other unconnected states because the reader has to log in, not
        // merely reconnect. The command is the same, as tailscale up also starts the login.
        if (state == "NeedsLogin") {
            return result(
                CheckID::tailscale, Level::fail,
                pick(lang, "Tailscale にログインが必要", "Tailscale needs you to log in"),
                pick(lang, "Tailscale からログアウトした状態です。ログインし直すまで届きません。",
                     "Tailscale is logged out. This computer cannot be reached until you log in "
                     "again."),
                pick(lang, "ログインし直します: ", "Log in again: ") + reconnect);
        }
        // The remaining state words all end here. The word is quoted unchanged, so an unfamiliar
        // one still reaches the reader: "Stopped" gives: its state is "Stopped".
        const std::string detail =
            lang == Lang::ja ? "Tailscale は接続していません（状態は「" + state +
                                   "」）。このままでは Tailscale 経由で届きません。"
                             : "Tailscale is not connected (its state is \"" + state +
                                   "\"), so this computer cannot be reached over Tailscale as it "
                                   "stands.";
        return result(CheckID::tailscale, Level::fail,
                      pick(lang, "Tailscale が切断されている", "Tailscale is disconnected"),
                      detail + healthSuffix(running),
                      pick(lang, "接続します: ", "Connect it: ") + reconnect);
    }
};

// The command that installs and starts an SSH server on this system.
std::string sshServerFix(const LinuxFacts& linuxFacts, Lang lang) {
    // No systemctl step here, unlike below: on apt systems installing openssh-server also enables
    // and starts the service.
    if (linuxFacts.packageManager == "apt") {
        return pick(lang, "SSH サーバーを入れて起動します: sudo apt install openssh-server",
                    "Install and start an SSH server: sudo apt install openssh-server");
    }
    // Installing the package does not start the server on these systems, hence the second command;
    // && runs it only if the installation worked.
    if (linuxFacts.packageManager == "dnf") {
        return pick(lang,
                    "SSH サーバーを入れて起動します: sudo dnf install openssh-server && sudo "
                    "systemctl enable --now sshd",
                    "Install and start an SSH server: sudo dnf install openssh-server && sudo "
                    "systemctl enable --now sshd");
    }
    // Without a known package manager no install command can be given, so the package is named in
    // words and only the systemctl part is spelled out.
    return pick(lang,
                "SSH サーバー（openssh-server）を入れて、起動するようにします: sudo systemctl "
                "enable --now sshd",
                "Install an SSH server (openssh-server) and start it: sudo systemctl enable --now "
                "sshd");
}

} // namespace

CheckResult sleep(const Facts& facts, const LinuxFacts& linuxFacts, Lang lang) {
    // Tested first because a mask settles the matter whatever the idle settings say. Even when
    // those could not be read, a masked computer is reported as never sleeping.
    if (facts.sleepDisabled) {
        return neverSleeps(pick(lang,
                                "systemd でスリープがマスクされているので、このコンピュータはスリー"
                                "プしません。",
                                "Sleep is masked in systemd, so this computer never sleeps."),
                           lang);
    }
    // An unset value means not known and has to stay apart from 0, which means no idle sleep.
    // Merging the two would promise that the computer stays awake without any evidence.
    if (!facts.acSleepMinutes) {
        return result(CheckID::sleep, Level::info,
                      pick(lang, "スリープ設定を読めなかった", "Could not read the sleep setting"),
                      pick(lang,
                           "電源の設定（logind、デスクトップの電源設定）をすべては読み取れなかった"
                           "ので、操作しないときにスリープするかどうかは分かりません。",
                           "The power settings (logind, the desktop's power setting) could not "
                           "all be read, so whether this computer sleeps when idle is not known."));
    }
    // Zero minutes means nothing triggers idle sleep. The second half also guards the code below,
    // which dereferences sleepSource; past this point both the minutes and the source are known.
    if (*facts.acSleepMinutes == 0 || !linuxFacts.sleepSource) {
        // Names the sources the verdict rests on, so the reader can see what was looked at. With
        // logind and GNOME read, the English text ends in "(checked: logind, GNOME)".
        std::vector<std::string> read;
        for (const auto source : linuxFacts.sleepSourcesRead) {
            read.push_back(sourceName(source));
        }
        return neverSleeps(pick(lang,
                                "操作しないままでもスリープさせる設定はありません（確かめたもの: " +
                                    joined(read, "、") + "）。",
                                "Nothing puts this computer to sleep when it is idle (checked: " +
                                    joined(read, ", ") + ")."),
                           lang);
    }
    const std::string minutes = std::to_string(*facts.acSleepMinutes);
    const auto source = *linuxFacts.sleepSource;
    std::string fix;
    std::optional<std::string> settings;
    // The remedy depends on who triggers the sleep, because changing one source does not change
    // another. The two desktop sources also get a link to the power panel; logind is set in
    // configuration files, so its link stays empty.
    switch (source) {
    case SleepSource::gnome:
        fix = pick(lang,
                   "「設定」→「電源」で、電源接続時の自動サスペンドをオフにします。端末なら次を貼り"
                   "付けます: gsettings set org.gnome.settings-daemon.plugins.power "
                   "sleep-inactive-ac-type 'nothing'",
                   "In Settings > Power, turn Automatic Suspend off for when plugged in, or paste "
                   "this in a terminal: gsettings set org.gnome.settings-daemon.plugins.power "
                   "sleep-inactive-ac-type 'nothing'");
        settings = settingsFor(linuxFacts, LinuxSettings::Panel::power);
        break;
    case SleepSource::kde:
        fix = pick(lang,
                   "「システム設定」→「電源管理」で、AC 電源のとき操作がない場合の動作を「何もしな"
                   "い」にします。",
                   "In System Settings > Power Management, set what happens on AC power when "
                   "inactive to Do nothing.");
        settings = settingsFor(linuxFacts, LinuxSettings::Panel::power);
        break;
    case SleepSource::logind:
        fix = pick(lang,
                   "/etc/systemd/logind.conf.d/ のファイルで IdleAction=ignore "
                   "にするか、スリープそのものを止めます: sudo systemctl mask sleep.target "
                   "suspend.target hibernate.target hybrid-sleep.target",
                   "Set IdleAction=ignore in a file under /etc/systemd/logind.conf.d/, or keep "
                   "this computer from ever sleeping: sudo systemctl mask sleep.target "
                   "suspend.target hibernate.target hybrid-sleep.target");
        break;
    }
    const std::string who = sourceName(source);
    // Any idle time above zero fails, however long, since the computer drops out of reach once it
    // has passed. With 30 minutes from GNOME the title is "Sleeps after 30 min" and the detail
    // blames GNOME.
    return result(
        CheckID::sleep, Level::fail,
        lang == Lang::ja ? minutes + "分でスリープする" : "Sleeps after " + minutes + " min",
        lang == Lang::ja ? "操作しないまま" + minutes + "分たつと、" + who +
                               " がこのコンピュータをスリープさせ、外から届かなくなります。"
                         : "After " + minutes + " idle minutes " + who +
                               " puts this computer to sleep, and it can no longer be "
                               "reached.",
        fix, settings);
}

std::optional<CheckResult> lid(const Facts& facts, const LinuxFacts& linuxFacts, Lang lang) {
    // A battery stands for a notebook here; without one there is no lid to judge and the check
    // disappears from the report.
    if (!facts.hasBattery) {
        return std::nullopt;
    }
    const std::string awake =
        pick(lang, "蓋を閉じても動き続ける", "Stays awake with the lid closed");
    // As in sleep, a mask outranks the configured action: logind may still be told to suspend, but
    // it cannot carry that out.
    if (facts.sleepDisabled) {
        return result(CheckID::lid, Level::ok, awake,
                      pick(lang,
                           "systemd でスリープがマスクされているので、蓋を閉じても止まりません。",
                           "Sleep is masked in systemd, so closing the lid does not stop this "
                           "computer."));
    }
    // An unset action is treated as suspend, logind's own default, so the doubt falls on the side
    // of sleeping and the check does not promise that the computer stays awake.
    const std::string action = linuxFacts.lidAction.value_or("suspend");
    // Decides three things further down: the name shown, which instructions are given and whether
    // a settings link is offered. They have to agree, since a logind file does not change what KDE
    // Plasma does with the lid.
    const bool fromKde = linuxFacts.lidActionSource == "kde";
    const std::string source = fromKde ? "KDE Plasma"
                               : linuxFacts.lidActionSource == "logind-default"
                                   ? pick(lang, "logind の既定値", "logind's default")
                                   : "logind";
    // Both actions leave the system running, as lock only locks the screen. Any other word goes on
    // to the result below, which quotes it so that the reader can look for it in the
    // configuration.
    if (action == "ignore" || action == "lock") {
        return result(CheckID::lid, Level::ok, awake,
                      lang == Lang::ja ? "電源につないで蓋を閉じたときの動作が " + action + "（" +
                                             source + "）なので、動き続けます。"
                                       : "Closing the lid on power is set to " + action + " (" +
                                             source + "), so this computer keeps running.");
    }
    // Info and not fail, because the computer is cut off only if someone closes the lid, and
    // whether it is open or closed is not looked at here.
    return result(
        CheckID::lid, Level::info,
        pick(lang, "蓋を閉じるとスリープする", "Closing the lid puts it to sleep"),
        lang == Lang::ja ? "電源につないで蓋を閉じたときの動作が " + action + "（" + source +
                               "）です。外部ディスプレイをつないでいるときは除きます。"
                         : "Closing the lid on power is set to " + action + " (" + source +
                               "), unless an external display is connected.",
        fromKde ? pick(lang,
                       "「システム設定」→「電源管理」で、蓋を閉じたときの動作を「何もしない」にす"
                       "るか、蓋を開けたまま置きます。",
                       "In System Settings > Power Management, set what happens when the lid is "
                       "closed to Do nothing, or leave the lid open.")
                : pick(lang,
                       "/etc/systemd/logind.conf.d/ のファイルで "
                       "HandleLidSwitchExternalPower=ignore "
                       "にして再起動するか、蓋を開けたまま置きます。",
                       "Set HandleLidSwitchExternalPower=ignore in a file under "
                       "/etc/systemd/logind.conf.d/ and restart, or leave the lid open."),
        fromKde ? settingsFor(linuxFacts, LinuxSettings::Panel::power) : std::nullopt);
}

CheckResult network(const Facts& facts, const LinuxFacts& linuxFacts, Lang lang) {
    // Three outcomes come from one optional bool: unset is info, true is ok, false is fail. The
    // unset case has to leave first because the next test dereferences the value.
    if (!facts.networkUp) {
        return result(
            CheckID::network, Level::info,
            pick(lang, "ネットの状態を確かめられなかった", "Could not check the network"),
            pick(lang, "経路表（/proc/net/route）からネットワークの状態を読み取れませんでした。",
                 "The network state could not be read from the routing table "
                 "(/proc/net/route)."));
    }
    // The star matters. Without it the test would ask whether a value was read, which is settled
    // by now, and a network known to be down would come out as ok.
    if (*facts.networkUp) {
        return result(CheckID::network, Level::ok,
                      pick(lang, "ネットにつながっている", "Connected to the network"),
                      pick(lang, "このコンピュータから外へ出る経路があります。",
                           "This computer has a route to the outside."));
    }
    return result(CheckID::network, Level::fail,
                  pick(lang, "ネットにつながっていない", "Not connected to the network"),
                  pick(lang, "ネットワークにつながっていないので、外からは届きません。",
                       "With no network connection this computer cannot be reached from outside."),
                  pick(lang, "Wi-Fi か LAN ケーブルの接続を確かめます。",
                       "Check the Wi-Fi or Ethernet connection."),
                  settingsFor(linuxFacts, LinuxSettings::Panel::network));
}

CheckResult tailscale(const Facts& facts, Lang lang) {
    return std::visit(TailscaleOutcome{lang}, facts.tailscale.value);
}

// Collects whatever could let someone in and judges the list afterwards, so one entry of any kind
// is enough for ok and all of them are named in the detail.
CheckResult door(const Facts& facts, const LinuxFacts& linuxFacts, Lang lang) {
    std::vector<std::string> waysIn;
    if (linuxFacts.sshListening) {
        waysIn.push_back(pick(lang, "SSH サーバー", "SSH server"));
    }
    if (linuxFacts.rdpListening) {
        waysIn.push_back(pick(lang, "リモートデスクトップ（RDP）", "Remote desktop (RDP)"));
    }
    if (linuxFacts.vncListening) {
        waysIn.push_back("VNC");
    }
    // Remote desktop hosts are found in another way than by listening sockets, so they count even
    // when the sockets could not be read.
    waysIn.insert(waysIn.end(), facts.remoteApps.begin(), facts.remoteApps.end());
    if (!waysIn.empty()) {
        return result(CheckID::door, Level::ok,
                      pick(lang, "外から操作する入口がある", "There is a way in from outside"),
                      pick(lang, "使える入口: ", "Available: ") + joined(waysIn, " / "));
    }
    // Must follow the test for a filled list and precede the fail. Unread sockets with one remote
    // app running are ok, unread sockets with nothing found are info, and only sockets that were
    // read and showed nothing lead to fail.
    if (!linuxFacts.socketsRead) {
        return result(CheckID::door, Level::info,
                      pick(lang, "外からの入口を確かめられなかった", "Could not check the ways in"),
                      pick(lang,
                           "待ち受けているソケット（/proc/net/tcp）を読み取れず、リモート操作用の"
                           "アプリも見つかりませんでした。",
                           "The listening sockets (/proc/net/tcp) could not be read, and no remote "
                           "desktop host was found running."));
    }
    return result(CheckID::door, Level::fail,
                  pick(lang, "外から操作する入口がない", "No way in from outside"),
                  pick(lang,
                       "SSH サーバーもリモートデスクトップ（RDP）も VNC "
                       "も待ち受けておらず、リモート操作用のアプリも動いていません。",
                       "No SSH server, remote desktop (RDP) or VNC is listening, and no remote "
                       "desktop host is running."),
                  sshServerFix(linuxFacts, lang),
                  settingsFor(linuxFacts, LinuxSettings::Panel::sharing));
}

} // namespace quellin::LinuxReachabilityChecks
