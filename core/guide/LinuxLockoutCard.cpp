/*
 * Writes the text an owner follows to unlock a Linux computer from outside, and the trial run that
 * goes before it. Two SSH servers are involved: the boot image's, reached as root on its own port
 * through promptAddress and bootSSHCommand, and the running system's, reached under the owner's
 * user name through Guide::sshCommand. card names the first in [2] and can name the second in [4];
 * rehearsal gives a command for the second only. Without a full address and port for the first,
 * card returns nothing.
 */
#include "core/base/TextLines.h"
#include "core/guide/Guide.h"
#include "core/guide/GuideSteps.h"
#include "core/guide/LinuxGuide.h"
#include "core/guide/LockoutCard.h"

namespace quellin::LinuxGuide {

namespace {

// The card's bullet lines spell out the same three spaces in their literals, so a new width has to
// be changed there as well.
constexpr std::string_view indent = "   ";

std::string computerName(const std::optional<LocalIdentity>& identity, Lang lang) {
    if (identity && identity->computerName) {
        return Guide::quoted(*identity->computerName, lang);
    }
    return pick(lang, "コンピュータ", "your computer");
}

// Line of [4]: how the owner gets back in once startup has finished.
std::vector<std::string> backInLines(const LinuxFacts& linuxFacts,
                                     const std::optional<LocalIdentity>& identity,
                                     const std::string& address, Lang lang) {
    // The SSH line needs the user name, so it is taken only with an identity; with a static
    // address the card can exist without one. Otherwise the xrdp line or the general one takes its
    // place. Tailscale's line is added to whichever was chosen, so the result has one or two
    // lines.
    const std::string in(indent);
    std::vector<std::string> lines;
    if (linuxFacts.sshStartsAtBoot() == true && identity) {
        lines.push_back(in +
                        pick(lang, "起動したら、いつもどおりつなぎます: ",
                             "Once it has started, connect as usual: ") +
                        Guide::sshCommand(identity->userName, address));
    } else if (linuxFacts.remoteDesktopStartsAtBoot() == true) {
        lines.push_back(
            in +
            pick(lang, "起動したら、リモートデスクトップのアプリで " + address + " につなぎます。",
                 "Once it has started, connect with your remote desktop app to " + address + "."));
    } else {
        lines.push_back(in + pick(lang, "起動したら、いつもの方法でつなぎます。",
                                  "Once it has started, connect the way you usually do."));
    }
    if (linuxFacts.tailscaleStartsAtBoot() == true) {
        lines.push_back(
            in + pick(lang, "Tailscale も自動で戻ります。", "Tailscale comes back by itself too."));
    }
    return lines;
}

} // namespace

std::optional<std::string> promptAddress(const LinuxFacts& linuxFacts,
                                         const std::optional<LocalIdentity>& identity) {
    if (auto fixed = linuxFacts.promptNetwork.staticAddress()) {
        return fixed;
    }
    return Guide::cardAddress(identity);
}

std::string bootSSHCommand(int port, const std::string& address,
                           const std::vector<std::string>& options) {
    std::string command = "ssh ";
    for (const auto& option : options) {
        command += option + " ";
    }
    return command + "-p " + std::to_string(port) + " root@" + address;
}

std::optional<std::string> card(const Facts& facts, const LinuxFacts& linuxFacts,
                                const std::optional<LocalIdentity>& identity, Lang lang) {
    const auto address = promptAddress(linuxFacts, identity);
    // bootSSH has to be tested before its port is read. Past this check the code below
    // dereferences the address, bootSSH and the port without asking again.
    if (!address || !linuxFacts.bootSSH || !linuxFacts.bootSSH->port) {
        return std::nullopt;
    }
    const BootSSH& ssh = *linuxFacts.bootSSH;
    const std::string port = std::to_string(*ssh.port);
    const std::string name = computerName(identity, lang);
    const std::string in(indent);
    const std::string command = bootSSHCommand(*ssh.port, *address);
    // The boot image answers with host keys of its own; a separate known-hosts file keeps
    // them apart from the running computer's.
    const std::string cardCommand =
        bootSSHCommand(*ssh.port, *address, {"-o UserKnownHostsFile=~/.ssh/known_hosts_unlock"});
    const auto backIn = backInLines(linuxFacts, identity, *address, lang);

    std::vector<std::string> lines;
    // Both languages hold the same steps in the same order under the same numbers, so a change to
    // one belongs in the other too.
    if (lang == Lang::ja) {
        lines = {
            name + "が再起動して届かなくなったときの手順",
            "",
            "【1】家のネットワークに入る",
            in + Guide::reachLine(facts, lang),
            "",
            "【2】起動イメージに SSH でつなぐ",
            in + command,
            "   ・自分の鍵でログインします（起動イメージはパスワードを受け付けません）",
            "   ・その前に yes/no を聞かれたら yes と答える（初めてつなぐ機器のとき）",
            "   ・SSH アプリの場合: 接続先 " + *address + "、ポート " + port +
                "、ユーザ名 root、鍵認証",
            "",
            "【3】ディスクの鍵を開ける",
            "   ・パスフレーズを聞かれないときは、次を実行する",
            in + ssh.unlockCommand,
            "   "
            "・ディスクのパスフレーズを入れる。鍵が開くと接続が切れますが、正常です。1〜2分待ちま"
            "す。",
            "",
            "【4】入り直す",
        };
    } else {
        lines = {
            "What to do when " + name + " has restarted and cannot be reached",
            "",
            "[1] Get onto your home network",
            in + Guide::reachLine(facts, lang),
            "",
            "[2] Connect to the boot image over SSH",
            in + command,
            "   • Your key logs you in (the boot image takes no passwords)",
            "   • If it first asks yes/no, answer yes (a device connecting for the first time)",
            "   • In an SSH app: host " + *address + ", port " + port +
                ", user root, key authentication",
            "",
            "[3] Unlock the disk",
            "   • If it does not ask for the passphrase by itself, run",
            in + ssh.unlockCommand,
            "   • Type the disk's passphrase. The connection drops once it is unlocked: that is "
            "normal. Wait a minute or two.",
            "",
            "[4] Get back in",
        };
    }
    // The block above has to end with the [4] heading, because these lines are appended straight
    // after it and the help for a failed connection follows them.
    lines.insert(lines.end(), backIn.begin(), backIn.end());
    // The help refers back to [1] by number and repeats the address so that the owner can compare
    // it with the current one. cardCommand appears here alone; the command in [2] is shorter to
    // type.
    if (lang == Lang::ja) {
        lines.insert(
            lines.end(),
            {
                "",
                "つながらないとき",
                "・【1】ができているか（中継役の電源とネットワーク）",
                "・アドレスが変わっていないか（このカードを作ったときは " + *address + "）",
                "・「REMOTE HOST IDENTIFICATION HAS "
                "CHANGED」と出て止まるときは、かわりに次を実行する",
                in + cardCommand,
                "・だめなら、誰かに" + name + "のキーボードでパスフレーズを入れてもらう",
            });
    } else {
        lines.insert(lines.end(), {
                                      "",
                                      "If it does not connect",
                                      "• Is [1] done (the relay has power and network)?",
                                      "• Has the address changed (it was " + *address +
                                          " when this card was made)?",
                                      "• If it stops with \"REMOTE HOST IDENTIFICATION HAS "
                                      "CHANGED\", run this instead",
                                      in + cardCommand,
                                      "• Otherwise, ask someone to type the passphrase on the "
                                      "keyboard of " +
                                          name,
                                  });
    }
    return joined(lines, "\n");
}

std::vector<GuideInstruction> rehearsal(const Facts& facts,
                                        const std::optional<LocalIdentity>& identity, Lang lang) {
    // cardAddress and not promptAddress: the second instruction connects to the running computer,
    // which need not have the boot image's static address. A value also means that identity is
    // set, which the next statement relies on when it reads identity->userName.
    const auto address = Guide::cardAddress(identity);
    const std::optional<std::string> command =
        address ? std::optional(Guide::sshCommand(identity->userName, *address)) : std::nullopt;
    // The order narrows down failures: the login is tried at home, then from outside, and the
    // restart comes after both, so that a failure then points to the boot image rather than to the
    // device or the relay. Without an address the second instruction still appears, but carries no
    // command.
    return {
        Guide::instruction(pick(
            lang,
            "鍵を開けるのに使う、持ち歩く機器を決めます。ターミナルのあるノートパソコンか、鍵でロ"
            "グインできる SSH アプリを入れたスマホです。その機器の公開鍵を起動イメージに入れます。",
            "Decide which device you carry will do the unlocking: a laptop with a terminal, or a "
            "phone with an SSH app that logs in with a key. That device's public key goes into "
            "the boot image.")),
        GuideInstruction{pick(lang,
                              "その機器を家の Wi-Fi につなぎ、ターミナルや SSH "
                              "アプリからこのコンピュータにつなぎます。ログインできたら exit "
                              "で抜けます。",
                              "Put that device on your home Wi-Fi and connect to this computer "
                              "from a terminal or an SSH app. If it logs you in, type exit to "
                              "leave."),
                         command},
        Guide::tryFromOutside(facts, lang),
        Guide::instruction(pick(lang,
                                "このコンピュータを再起動します（sudo "
                                "reboot）。パスフレーズの画面で止まったら、触らずにそのままにしま"
                                "す。",
                                "Restart this computer (sudo reboot). When it stops at the "
                                "passphrase prompt, leave it untouched.")),
        Guide::instruction(pick(lang,
                                "決めた機器から、下の手順カードのとおりに進めます。起動イメージに"
                                "つないで、パスフレーズを入れます。",
                                "From that device, follow the card below: connect to the boot "
                                "image and type the passphrase.")),
        Guide::instruction(pick(lang,
                                "起動が進んで、いつもどおり入れれば成功です。うまくいかなかったら"
                                "、このコンピュータのキーボードでパスフレーズを入れれば元に戻りま"
                                "す。",
                                "If startup continues and you get back in as usual, it works. If "
                                "it does not, type the passphrase on this computer's keyboard and "
                                "everything is as before.")),
    };
}

} // namespace quellin::LinuxGuide
