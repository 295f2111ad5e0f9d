/*
 * Turns facts gathered earlier into the three unlock steps, with no input other than the facts and
 * the language, so the same arguments give the same text. Each of three builders tests its
 * conditions from most to least decisive and returns at the first match, and all of them finish
 * through step(), which decides whether a fix is kept. A fact that could not be read never counts
 * as done: the step stays open and its detail says what is unknown. The builders share no state
 * and do not look at each other's outcome.
 */
#include "core/checks/LinuxUnlockSteps.h"

namespace quellin::LinuxUnlockSteps {

namespace {

// Drops the fix when the step is done, so callers may pass one either way: bootServer builds its
// fix before it looks at the outcome, and wayHome passes an empty string for its finished steps.
// The last field of CheckStep is left empty for all three steps.
CheckStep step(std::string title, bool done, std::string detail, std::string fix) {
    return CheckStep{std::move(title), done, std::move(detail),
                     done ? std::nullopt : std::optional<std::string>(std::move(fix)),
                     std::nullopt};
}

// Done only when a boot SSH server was found and its key file is known to hold a key. A server
// with an empty, missing or unreadable key file leaves the step open, with a fix that fits the
// tool found.
CheckStep bootServer(const LinuxFacts& linuxFacts, Lang lang) {
    const std::string title = pick(lang, "起動イメージに SSH サーバーと自分の鍵",
                                   "An SSH server in the boot image with your key");
    // With no server there is no tool to go by, so the package manager picks the instructions:
    // "dnf" gets the dracut route, and every other value falls to the apt and initramfs-tools one.
    // Returning here also guards the dereference of bootSSH below.
    if (!linuxFacts.bootSSH) {
        return step(title, false,
                    pick(lang, "起動イメージに SSH サーバーがありません。",
                         "The boot image has no SSH server."),
                    linuxFacts.packageManager == "dnf"
                        ? pick(lang,
                               "dracut の sshd モジュール（dracut-sshd）を入れ、公開鍵を "
                               "/root/.ssh/dracut_authorized_keys に置いて、sudo dracut -f "
                               "を実行します。",
                               "Add the sshd module of dracut (dracut-sshd), put your public key "
                               "in /root/.ssh/dracut_authorized_keys and run sudo dracut -f")
                        : pick(lang,
                               "dropbear-initramfs を入れ（sudo apt install dropbear-initramfs）、"
                               "公開鍵を /etc/dropbear/initramfs/authorized_keys に置いて、sudo "
                               "update-initramfs -u を実行します。",
                               "Install dropbear-initramfs (sudo apt install dropbear-initramfs), "
                               "put your public key in /etc/dropbear/initramfs/authorized_keys "
                               "and run sudo update-initramfs -u"));
    }
    const auto& ssh = *linuxFacts.bootSSH;
    const std::string tool = toolName(ssh.tool);
    // Left empty when the port is unknown. The sentences below test ssh.port themselves, so the
    // empty text is never shown.
    const std::string port = ssh.port ? std::to_string(*ssh.port) : "";
    // Only the first half of a sentence, without its ending; the switch on ssh.keys completes it.
    // With dropbear, port 2222 and a key present, the English reads "dropbear-initramfs listens on
    // port 2222 at the passphrase prompt, and", then the path and "holds a key." The Japanese half
    // stops at a verb stem for the same reason, so a change to either half must be checked against
    // all the endings.
    std::string detail =
        lang == Lang::ja
            ? tool + (ssh.port ? " がパスフレーズの画面でポート " + port + " を待ち受け"
                               : " がパスフレーズの画面で待ち受け（ポートは読み取れませんでした）")
            : tool + (ssh.port ? " listens on port " + port + " at the passphrase prompt"
                               : " listens at the passphrase prompt (its port could not be read)");
    const std::string& path = ssh.keysPath;
    switch (ssh.keys) {
    case BootSSHKeys::present:
        detail += pick(lang, "、" + path + " に鍵があります。", ", and " + path + " holds a key.");
        break;
    case BootSSHKeys::empty:
        detail += pick(lang, "ますが、" + path + " が空です。", ", but " + path + " is empty.");
        break;
    case BootSSHKeys::missing:
        detail +=
            pick(lang, "ますが、" + path + " がありません。", ", but " + path + " is missing.");
        break;
    // Unknown is kept apart from missing, so the owner is not told that a key is absent when it
    // merely could not be seen. Without a path the sentence names no file; with one it says that
    // root is needed to look.
    case BootSSHKeys::unknown:
        detail +=
            path.empty()
                ? pick(lang, "ます。鍵があるかどうかは分かりません。",
                       ". Whether it holds your key is not known.")
                : pick(lang, "ます。" + path + " に鍵があるかは、root でないと確かめられません。",
                       ". Whether " + path + " holds your key only root can tell.");
        break;
    }
    // The fix follows the tool found, not the package manager, because each tool has its own key
    // location and its own command to rebuild the image. A key added on the running system reaches
    // the prompt only after that rebuild, so each text ends with it.
    std::string fix;
    switch (ssh.tool) {
    case BootSSHTool::dropbear:
        fix = pick(lang,
                   "公開鍵を " + path + " に置いて（sudo ls -l " + path +
                       " で確かめられます）、sudo update-initramfs -u を実行します。",
                   "Put your public key in " + path + " (sudo ls -l " + path +
                       " shows it), then run sudo update-initramfs -u");
        break;
    case BootSSHTool::dracutSshd:
        fix = pick(lang, "公開鍵を " + path + " に置いて、sudo dracut -f を実行します。",
                   "Put your public key in " + path + ", then run sudo dracut -f");
        break;
    case BootSSHTool::tinyssh:
        fix = pick(lang,
                   "起動イメージの tinyssh が読む場所に公開鍵を置いて、起動イメージを作り直します"
                   "（sudo update-initramfs -u）。",
                   "Put your public key where the boot image's tinyssh takes it, then rebuild "
                   "the boot image (sudo update-initramfs -u)");
        break;
    }
    // Only `present` closes the step. In that case the fix built above is discarded by step().
    return step(title, ssh.keys == BootSSHKeys::present, detail, fix);
}

// Judges the boot image's network from the computer's present connection, since the image brings
// up wired Ethernet only. The order matters: a network switched off in the boot settings fails the
// step even when a cable is plugged in.
CheckStep promptNetwork(const Facts& facts, const LinuxFacts& linuxFacts, Lang lang) {
    const std::string title =
        pick(lang, "起動イメージがネットにつながる", "The boot image on the network");
    const auto& network = linuxFacts.promptNetwork;
    const std::string wiredFix =
        pick(lang, "このコンピュータをルーターと LAN ケーブルでつなぎます。",
             "Connect this computer to the router with an Ethernet cable.");
    // Whoever sets `off` must also set ipSetting, because it is dereferenced here without a test.
    // The setting and the place it was read from both go into the text, so the owner knows what to
    // remove and where.
    if (network.off) {
        const std::string setting = "ip=" + *network.ipSetting;
        return step(title, false,
                    pick(lang,
                         "起動イメージのネットワークがオフです（" + network.ipSettingSource +
                             " の " + setting + "）。パスフレーズの画面には外から届きません。",
                         "The boot image's network is off (" + setting + " in " +
                             network.ipSettingSource +
                             "), so nothing can reach the passphrase prompt."),
                    pick(lang,
                         network.ipSettingSource + " から " + setting +
                             " を外して、起動イメージを作り直します。",
                         "Remove " + setting + " from " + network.ipSettingSource +
                             " and rebuild the boot image."));
    }
    // wiredNetwork has three states: true, false and not read. Comparing with true lets the unread
    // case fall through with Wi-Fi to the open step, where the detail tells the two apart.
    if (facts.wiredNetwork == true) {
        // Without an ip= setting the text says DHCP; with one it quotes the value, so a setting of
        // "dhcp" reads "ip=dhcp".
        const std::string how = network.ipSetting ? "ip=" + *network.ipSetting : "DHCP";
        return step(
            title, true,
            pick(lang,
                 "このコンピュータは有線 LAN につながっていて、起動イメージは " + how +
                     " で有線 LAN を使います。",
                 "This computer is on wired Ethernet, which the boot image brings up with " + how +
                     "."),
            wiredFix);
    }
    return step(title, false,
                facts.wiredNetwork == false
                    ? pick(lang,
                           "このコンピュータは Wi-Fi でつながっていますが、起動イメージは有線 LAN "
                           "しか使いません。",
                           "This computer is on Wi-Fi, and the boot image brings up wired Ethernet "
                           "only.")
                    : pick(lang,
                           "どのネットワークにつながっているかを読み取れませんでした。起動イメー"
                           "ジは有線 LAN しか使いません。",
                           "Which network this computer is on could not be read; the boot image "
                           "brings up wired Ethernet only."),
                wiredFix);
}

// The first two steps matter from outside only if the home network can be entered while this
// computer waits at its prompt. Its own Tailscale is of no use there, so the step looks for
// another device or another way in.
CheckStep wayHome(const Facts& facts, Lang lang) {
    const std::string title =
        pick(lang, "外から家のネットワークに入る道", "A way onto your home network from outside");
    // A relay counts only with its name, because the sentence is built around it; one found
    // without a name goes on to the tests below. It comes before the owner's own note, so a relay
    // that was detected is the one shown.
    if (facts.homeRelayFound == true && facts.homeRelayName) {
        const auto& name = *facts.homeRelayName;
        return step(title, true,
                    pick(lang,
                         name + " が Tailscale で家のネットワークを中継するので、外から起動イメージ"
                                "に届きます。",
                         name + " routes your home network over Tailscale, so you can reach the "
                                "boot image from outside."),
                    "");
    }
    // Rests on what the owner stated, not on anything measured, and the detail says so.
    if (facts.otherWayIn) {
        return step(title, true,
                    pick(lang, "家のネットワークに入る別の方法があると伝えてあります。",
                         "You have noted another way onto your home network."),
                    "");
    }
    std::string detail = pick(
        lang,
        "起動イメージでは Tailscale が動かないので、外からパスフレーズの画面に届くには、家のネット"
        "ワークを中継する機器（Tailscale のサブネットルーター）か、VPN のような別の入り方が要りま"
        "す。",
        "Tailscale does not run in the boot image, so reaching the prompt from outside needs a "
        "device at home that routes your home network (a Tailscale subnet router) or another "
        "way in, such as a VPN.");
    // Added as a paragraph of its own, because a relay that exists but is offline may only need to
    // be switched on again, which the fix below does not mention. It is reached only when no other
    // way in was noted.
    if (facts.homeRelayOfflineName) {
        detail += pick(lang,
                       "\n\n" + *facts.homeRelayOfflineName +
                           " は家のネットワークを中継しますが、オフラインです。",
                       "\n\n" + *facts.homeRelayOfflineName +
                           " routes your home network but is offline.");
    }
    return step(title, false, detail,
                pick(lang,
                     "家でつけたままにする別の機器で sudo tailscale set "
                     "--advertise-routes=（家のネットワーク。例: 192.168.1.0/24）を実行し、管理画面"
                     "でその経路を承認します。",
                     "On another device that stays on at home, run sudo tailscale set "
                     "--advertise-routes= with your home network (for example 192.168.1.0/24), "
                     "and approve the route in the admin console."));
}

} // namespace

std::string toolName(BootSSHTool tool) {
    switch (tool) {
    case BootSSHTool::dropbear:
        return "dropbear-initramfs";
    case BootSSHTool::tinyssh:
        return "tinyssh";
    case BootSSHTool::dracutSshd:
        return "dracut-sshd";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // that warns about unhandled enumerators can point out a newly added tool.
    return "dropbear-initramfs";
}

// The order follows the header's promise. wayHome takes no LinuxFacts, because the way into the
// home network does not depend on this computer's boot image.
std::vector<CheckStep> steps(const Facts& facts, const LinuxFacts& linuxFacts, Lang lang) {
    return {bootServer(linuxFacts, lang), promptNetwork(facts, linuxFacts, lang),
            wayHome(facts, lang)};
}

} // namespace quellin::LinuxUnlockSteps
