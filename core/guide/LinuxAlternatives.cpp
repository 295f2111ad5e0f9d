/*
 * Supplies the Linux texts for coping without a remote unlock and for getting back in after one.
 * `alternatives` builds commands around the encrypted root device, which `deviceOf` vets first.
 * `afterUnlockNote` works from two readings, whether the SSH server and xrdp start at boot, and
 * gives a ready note, a command to check with or a command to enable SSH.
 */
#include "core/guide/LinuxGuide.h"

#include <algorithm>

namespace quellin::LinuxGuide {

namespace {

// The device goes into commands the owner pastes, so only a plain device path is taken.
std::string deviceOf(const LinuxFacts& linuxFacts) {
    // No reading of the root encryption gives an empty string, which fails the test below and ends
    // as the placeholder too.
    const std::string device =
        linuxFacts.rootEncryption ? linuxFacts.rootEncryption->device : std::string();
    // Letters, digits and "/", "_", "-", "." are accepted after "/dev/". So "/dev/mapper/root" is
    // kept, while "/dev/my disk" is refused for its space, which a shell would split into two
    // arguments.
    const bool plain =
        device.starts_with("/dev/") && std::all_of(device.begin(), device.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                   c == '/' || c == '_' || c == '-' || c == '.';
        });
    // "DEVICE" keeps the command readable and leaves the owner to fill in the path.
    return plain ? device : "DEVICE";
}

} // namespace

// Both commands are built once, before the language is chosen, so the two lists cannot differ in
// what they tell the owner to run.
std::vector<std::string> alternatives(const LinuxFacts& linuxFacts, Lang lang) {
    const std::string device = deviceOf(linuxFacts);
    const std::string tpm = "sudo systemd-cryptenroll --tpm2-device=auto " + device;
    // The single quotes keep the shell from removing the double quotes inside, so clevis receives
    // valid JSON. TANG-ADDRESS is for the owner to replace.
    const std::string tang =
        "sudo clevis luks bind -d " + device + " tang '{\"url\":\"http://TANG-ADDRESS\"}'";
    if (lang == Lang::ja) {
        return {
            "更新と再起動は家にいるときにし、留守中に自動更新で再起動しないようにしておきます。",
            "TPM で自動的に鍵が開くようにします: " + tpm +
                "。/etc/crypttab のその行には tpm2-device=auto "
                "を書きます（起動イメージが対応している必要があります。dracut "
                "は対応しています）。このコンピュータごと持ち去った人も起動できるようになります。",
            "家のネットワークに tang サーバーを置くと、clevis が家にいるあいだだけ自動で鍵を開け"
            "ます: " +
                tang + "。家のネットワークの外では、これまでどおりパスフレーズを聞かれます。",
            "KVM-over-IP の機器（PiKVM "
            "など）をこのコンピュータのキーボードと画面につなぐと、起動イメージがネットワークを使"
            "わなくても、どこからでもパスフレーズを入れられます。",
            "停電には無停電電源で備えます。短い停電なら再起動せずに済みます。",
        };
    }
    return {
        "Install updates and restart while you are at home, and keep automatic updates from "
        "restarting it while you are away.",
        "Let the TPM unlock the disk by itself: " + tpm +
            ", and tpm2-device=auto in its line of /etc/crypttab (the boot image has to support "
            "it; dracut's does). Anyone who takes the whole computer can then start it too.",
        "With a tang server on your home network, clevis unlocks the disk by itself while the "
        "computer is at home: " +
            tang + ". Away from that network it still asks for the passphrase.",
        "A KVM-over-IP device (a PiKVM, for example) on this computer's keyboard and screen lets "
        "you type the passphrase from anywhere, even when the boot image has no network.",
        "A UPS guards against power cuts: a short one no longer restarts the computer.",
    };
}

GuideNote afterUnlockNote(const LinuxFacts& linuxFacts, Lang lang) {
    GuideNote note;
    note.title = pick(lang, "鍵を開けたあと、入り直す", "Getting back in afterwards");
    const auto ssh = linuxFacts.sshStartsAtBoot();
    const auto xrdp = linuxFacts.remoteDesktopStartsAtBoot();
    // One entrance known to start at boot is enough, and an unknown reading does not count as one.
    // The text names SSH when it is enabled, even if xrdp is too; with SSH unknown and xrdp
    // enabled it names xrdp. Only this branch sets `ok`, which `renderLines` turns into the mark
    // before the title.
    if (ssh == true || xrdp == true) {
        note.ok = true;
        note.text = pick(lang,
                         "鍵が開くと、いつもの起動の続きが進み、起動時に動くもの（" +
                             std::string(ssh == true ? "SSH サーバー" : "xrdp") +
                             "など）がそろいます。いつもどおりつなぎます。",
                         "Once unlocked, startup continues as at every boot and what starts at "
                         "boot (" +
                             std::string(ssh == true ? "the SSH server" : "xrdp") +
                             " and the rest) comes up. Connect as usual.");
        return note;
    }
    // Debian and its relatives call the service "ssh". Any other package manager, or none
    // recognised, gets "sshd", the name used by Fedora and Arch.
    const std::string unit = linuxFacts.packageManager == "apt" ? "ssh" : "sshd";
    // Here `!` asks whether a reading is missing, not whether it is false. When neither could be
    // read, the note offers a command that only looks and changes nothing.
    if (!ssh && !xrdp) {
        note.text = pick(lang,
                         "鍵が開くと起動の続きが進みます。ただ、SSH サーバーや xrdp が起動時に動く"
                         "かを読み取れませんでした。家にいるうちに確かめます: systemctl "
                         "is-enabled " +
                             unit,
                         "Once unlocked, startup continues. Whether the SSH server or xrdp starts "
                         "at boot could not be read; check it while you are at home: systemctl "
                         "is-enabled " +
                             unit);
        return note;
    }
    // Unlike the check above, this command changes the system: `enable` starts the server at later
    // boots, and `--now` starts it at once too.
    note.text = pick(lang,
                     "鍵が開いても、起動時に動く入口がありません（SSH サーバーも xrdp "
                     "も有効になっていない）。起動のたびに SSH サーバーが動くようにします: sudo "
                     "systemctl enable --now " +
                         unit,
                     "Even once unlocked, no way in starts at boot (neither the SSH server nor "
                     "xrdp is enabled). Start the SSH server at every boot: sudo systemctl enable "
                     "--now " +
                         unit);
    return note;
}

} // namespace quellin::LinuxGuide
