/*
 * Builds the guide step that says whether a Linux boot image will be on the network at the
 * passphrase prompt. promptNetworkStep sets goal, reason and address note, then checks what the
 * boot image is configured to do before it looks at how the computer is connected now, because a
 * cable does not help an image that leaves its network down. The helpers fill in a GuideStep
 * passed by reference, and the entry function returns right after a configuration problem. With
 * the configuration in order, wired Ethernet finishes the step, while Wi-Fi and an unknown
 * connection share one fix.
 */
#include "core/guide/GuideSteps.h"
#include "core/guide/LinuxGuide.h"
#include "core/model/LinuxSettings.h"

namespace quellin::LinuxGuide {

namespace {

using Guide::instruction;

// Compared with ipSettingSource to tell a setting on the kernel command line from one kept in a
// file. The comparison is by exact text, so whatever fills ipSettingSource has to use this same
// spelling.
constexpr std::string_view kernelCommandLine = "/proc/cmdline";

void openNetworkSettings(GuideStep& step, const LinuxFacts& linuxFacts, Lang lang) {
    // Shown only where a settings program would open.
    if (auto url = LinuxSettings::url(linuxFacts.settingsProgram, LinuxSettings::Panel::network)) {
        step.settingsURL = std::move(url);
        step.settingsLabel = pick(lang, "ネットワークの設定を開く", "Open Network Settings");
    }
}

// The card carries the address the boot image answers on, so the owner is told where it
// comes from and that it can move. Only the guide knows the address; the restart check
// passes no identity and gets no note.
std::vector<std::string> addressNote(const LinuxFacts& linuxFacts,
                                     const std::optional<LocalIdentity>& identity, Lang lang) {
    // An address fixed by ip= wins over the one the running system has, because it is the one the
    // boot image will use. This branch does not look at identity, so it gives a note even when
    // none was passed.
    const auto& network = linuxFacts.promptNetwork;
    if (const auto fixed = network.staticAddress()) {
        return {pick(lang,
                     "起動イメージは " + network.ipSettingSource + " の ip= で決めたアドレス " +
                         *fixed + " を使います。手順カードもこのアドレスです。",
                     "The boot image takes the address " + *fixed + " set by ip= in " +
                         network.ipSettingSource + "; the card uses it.")};
    }
    // Without a fixed address, the best guess is the address the computer has now. If that is not
    // known either, there is nothing to say and the list stays empty.
    if (!identity || !identity->address) {
        return {};
    }
    const std::string& address = *identity->address;
    return {pick(lang,
                 "このコンピュータのいまのアドレスは " + address +
                     " です。起動イメージはルーターからアドレスを受け取り直し、たいていは同じアド"
                     "レスになります。ルーターの設定でこのコンピュータのアドレスを固定しておくと、"
                     "手順カードのアドレスがずれません。",
                 "This computer's address is " + address +
                     " right now. The boot image asks the router for an address again and "
                     "usually gets the same one. Reserving the address for this computer in your "
                     "router keeps the card correct.")};
}

// Reads ipSetting without testing it, so the setting has to be present whenever this is called;
// the caller gets here only when network.off is true.
void networkOff(GuideStep& step, const PromptNetwork& network, Lang lang) {
    // Rebuilds the text as it stands in the configuration, so the owner can search for it: a value
    // of "off" is shown as "ip=off".
    const std::string setting = "ip=" + *network.ipSetting;
    const bool onKernelLine = network.ipSettingSource == kernelCommandLine;
    step.title = pick(lang, "起動イメージのネットワークがオフ", "The boot image's network is off");
    step.found =
        pick(lang,
             "起動イメージのネットワークがオフです（" + network.ipSettingSource + " の " + setting +
                 "）。パスフレーズの画面には外から届きません。",
             "The boot image's network is off (" + setting + " in " + network.ipSettingSource +
                 "), so nothing can reach the passphrase prompt.");
    // /proc/cmdline only shows what the kernel was started with and cannot be edited. The repair
    // therefore goes through the GRUB defaults, and the change reaches the next boot only after
    // update-grub has written the boot settings again.
    if (onKernelLine) {
        step.fix = pick(lang,
                        "/etc/default/grub の GRUB_CMDLINE_LINUX から " + setting +
                            " を外し、sudo update-grub を実行します。",
                        "Remove " + setting +
                            " from GRUB_CMDLINE_LINUX in /etc/default/grub, then run sudo "
                            "update-grub.");
        step.instructions = {
            instruction(pick(
                lang, "/etc/default/grub の GRUB_CMDLINE_LINUX から " + setting + " を外します。",
                "Remove " + setting + " from GRUB_CMDLINE_LINUX in /etc/default/grub.")),
            GuideInstruction{
                pick(lang, "起動の設定を書き直します。", "Write the boot settings again."),
                "sudo update-grub"},
        };
        return;
    }
    // Here the setting comes from some other source, named in the text. The boot image holds its
    // own copy of its configuration, so the edit has no effect until the image is rebuilt; that is
    // why the command comes second.
    step.fix = pick(
        lang,
        network.ipSettingSource + " から " + setting + " を外して、起動イメージを作り直します。",
        "Remove " + setting + " from " + network.ipSettingSource + " and rebuild the boot image.");
    step.instructions = {
        instruction(pick(lang, network.ipSettingSource + " から " + setting + " を外します。",
                         "Remove " + setting + " from " + network.ipSettingSource + ".")),
        GuideInstruction{pick(lang, "起動イメージを作り直します。", "Rebuild the boot image."),
                         "sudo update-initramfs -u"},
    };
}

void dracutWithoutNetwork(GuideStep& step, Lang lang) {
    // One string feeds the finding, the fix and the command, so the three cannot drift apart. In
    // the command it stands inside escaped quotes, because it holds a space and the shell has to
    // pass both arguments as one value: --args="rd.neednet=1 ip=dhcp".
    const std::string arguments = "rd.neednet=1 ip=dhcp";
    step.title = pick(lang, "起動イメージがネットワークを使わない",
                      "The boot image does not bring up the network");
    step.found = pick(lang,
                      "dracut の起動イメージは、カーネルのコマンドラインで求められたときだけネット"
                      "ワークを使います（" +
                          arguments + "）。いまは求められていません。",
                      "A boot image built by dracut brings up the network only when the kernel "
                      "command line asks for it (" +
                          arguments + "), and it does not.");
    step.fix = pick(lang, "カーネルのコマンドラインに " + arguments + " を足します。",
                    "Add " + arguments + " to the kernel command line.");
    step.instructions = {
        GuideInstruction{pick(lang, "カーネルのコマンドラインに足します。",
                              "Add it to the kernel command line."),
                         "sudo grubby --update-kernel=ALL --args=\"" + arguments + "\""},
        GuideInstruction{pick(lang, "起動イメージを作り直します。", "Rebuild the boot image."),
                         "sudo dracut -f"},
    };
}

bool dracutBuildsIt(const LinuxFacts& linuxFacts) {
    // A known SSH tool in the boot image settles the question by itself: any tool other than
    // dracutSshd gives false, even if bootImageBuilder says dracut. The builder is consulted only
    // when bootSSH is unset.
    if (linuxFacts.bootSSH) {
        return linuxFacts.bootSSH->tool == BootSSHTool::dracutSshd;
    }
    return linuxFacts.bootImageBuilder == BootImageBuilder::dracut;
}

} // namespace

GuideStep promptNetworkStep(const Facts& facts, const LinuxFacts& linuxFacts,
                            const std::optional<LocalIdentity>& identity, Lang lang) {
    GuideStep step;
    step.kind = GuideStep::Kind::network;
    step.goal = pick(lang, "パスフレーズの画面でもネットワークにつながるようにする",
                     "Be on the network at the passphrase prompt");
    step.why = pick(lang,
                    "起動イメージが使えるのは有線 LAN だけで、Wi-Fi "
                    "は使えません。つながっていなければ、SSH は届きません。",
                    "The boot image brings up wired Ethernet only; Wi-Fi is not available there. "
                    "Without a connection, SSH cannot reach the prompt.");
    // Set before the cases split, so each outcome carries it. None of the helpers below touches
    // notes.
    step.notes = addressNote(linuxFacts, identity, lang);
    const auto& network = linuxFacts.promptNetwork;

    // Has to come before the wired check: a computer on Ethernet whose boot image has its network
    // off would otherwise be reported as done.
    if (network.off) {
        networkOff(step, network, lang);
        return step;
    }
    // dracut reads ip= from the kernel command line only.
    if (dracutBuildsIt(linuxFacts) && network.ipSettingSource != kernelCommandLine) {
        // Any source other than the kernel command line, an empty one included, counts as no
        // request. The step then stays open even if the computer is on Ethernet.
        dracutWithoutNetwork(step, lang);
        return step;
    }
    // An unset optional does not equal true, so an unknown connection goes past this block
    // together with Wi-Fi.
    if (facts.wiredNetwork == true) {
        step.done = true;
        step.title = pick(lang, "有線 LAN でつながっている", "Connected by Ethernet");
        // Names the method the boot image will use: "ip=" plus the value if one is set, for
        // instance "ip=dhcp", and plain "DHCP" if there is none.
        const std::string how = network.ipSetting ? "ip=" + *network.ipSetting : "DHCP";
        step.found = pick(lang,
                          "このコンピュータは有線 LAN につながっていて、起動イメージは " + how +
                              " で有線 LAN を使います。",
                          "This computer is on wired Ethernet, which the boot image brings up "
                          "with " +
                              how + ".");
        return step;
    }
    // Wi-Fi and an unknown connection get the same remedy, so fix and instructions are set once
    // here. Only title and finding differ below.
    step.fix = pick(lang, "このコンピュータをルーターと LAN ケーブルでつなぎます。",
                    "Connect this computer to the router with an Ethernet cable.");
    step.instructions = {
        instruction(pick(lang, "このコンピュータとルーターを LAN ケーブルでつなぎます。",
                         "Connect this computer to the router with an Ethernet cable.")),
        instruction(pick(lang, "この画面に戻ります。数秒で「済み」に変わります。",
                         "Come back to this window. It turns to \"Done\" within a few seconds.")),
    };
    // Matches only a known "no". Since true has returned above, the else branch is left with the
    // unset value alone.
    if (facts.wiredNetwork == false) {
        step.title = pick(lang, "Wi-Fi ではパスフレーズの画面でつながらない",
                          "Wi-Fi is not available at the passphrase prompt");
        step.found = pick(lang,
                          "このコンピュータは Wi-Fi でつながっていますが、起動イメージは有線 LAN "
                          "しか使いません。",
                          "This computer is on Wi-Fi, and the boot image brings up wired Ethernet "
                          "only.");
    } else {
        step.title = pick(lang, "接続の種類を確かめられなかった",
                          "Could not tell how this computer is connected");
        step.found = pick(lang,
                          "有線 LAN か Wi-Fi かを読み取れませんでした。起動イメージは有線 LAN "
                          "しか使いません。",
                          "Whether this computer uses Ethernet or Wi-Fi could not be read; the "
                          "boot image brings up wired Ethernet only.");
    }
    // Reached only by the two cable cases. The configuration problems above return earlier without
    // a settings link, as they are repaired with an edit or a command.
    openNetworkSettings(step, linuxFacts, lang);
    return step;
}

} // namespace quellin::LinuxGuide
