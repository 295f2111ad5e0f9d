/*
 * Turns the facts read from a Linux computer into a finished UnlockGuide. build asks situation for
 * one of five cases, takes the headline for it and fills in the fields that case has. The
 * sshUnlock case has the most to fill and goes through fillSSHUnlock, which gathers steps, card,
 * rehearsal and alternatives from the other LinuxGuide functions. Readings of what starts at boot
 * are three-valued (yes, no, not read) and are compared with true, so an unread one does not count
 * as a yes.
 */
#include "core/base/TextLines.h"
#include "core/guide/Guide.h"
#include "core/guide/GuideSteps.h"
#include "core/guide/LinuxGuide.h"
#include "core/model/Text.h"

namespace quellin::LinuxGuide {

namespace {

// What starts at boot and lets the owner in: the SSH server or xrdp.
std::optional<bool> wayInStartsAtBoot(const LinuxFacts& linuxFacts) {
    // The result is nullopt just when both readings are missing. One is enough for an answer: ssh
    // unread with xrdp true gives true, ssh unread with xrdp false gives false.
    const auto ssh = linuxFacts.sshStartsAtBoot();
    const auto xrdp = linuxFacts.remoteDesktopStartsAtBoot();
    if (!ssh && !xrdp) {
        return std::nullopt;
    }
    return ssh == true || xrdp == true;
}

// sshUnlock gives an empty string because its headline depends on the steps, which do not exist
// yet; fillSSHUnlock writes it later. The return after the switch answers for a value that no case
// names.
std::string headline(GuideSituation situation, Lang lang) {
    switch (situation) {
    case GuideSituation::unknown:
        return pick(lang, "再起動後の動きを確かめられませんでした",
                    "Could not check what happens after a restart");
    case GuideSituation::comesBack:
        return pick(lang, "このコンピュータは再起動しても自分で戻ります",
                    "This computer comes back by itself after a restart");
    case GuideSituation::loginWindow:
        return pick(lang, "再起動すると入口がなくなります", "A restart leaves no way in");
    case GuideSituation::cannotUnlock:
        return pick(lang, "このコンピュータは外から鍵を開けられません",
                    "This computer cannot be unlocked from outside");
    case GuideSituation::sshUnlock:
        return {};
    }
    return {};
}

// False and unread entries are left out, so the list can be empty. comesBackSummary is reached
// only when SSH or xrdp starts at boot, which gives it at least one name. Tailscale is listed but
// does not count as a way in.
std::string startingAtBoot(const LinuxFacts& linuxFacts, Lang lang) {
    std::vector<std::string> starting;
    if (linuxFacts.sshStartsAtBoot() == true) {
        starting.push_back(pick(lang, "SSH サーバー", "the SSH server"));
    }
    if (linuxFacts.remoteDesktopStartsAtBoot() == true) {
        starting.push_back("xrdp");
    }
    if (linuxFacts.tailscaleStartsAtBoot() == true) {
        starting.push_back("Tailscale");
    }
    return lang == Lang::ja ? joined(starting, "、") : joined(starting, ", ");
}

// rootEncryption is dereferenced unchecked here and in noWayInSummary. Call either one only after
// situation has found that a restart does not stop at the prompt, as build does.
std::string comesBackSummary(const LinuxFacts& linuxFacts, Lang lang) {
    return comesBackBecause(*linuxFacts.rootEncryption, lang) +
           pick(lang, "\n\n起動時に動くもの: " + startingAtBoot(linuxFacts, lang) + "。",
                "\n\nStarting at boot: " + startingAtBoot(linuxFacts, lang) + ".");
}

std::string noWayInSummary(const LinuxFacts& linuxFacts, Lang lang) {
    const std::string because = comesBackBecause(*linuxFacts.rootEncryption, lang);
    // situation puts "not read" and "no" together under loginWindow; here they part again. The
    // test is for a missing value, so an optional holding false goes on to the enable command
    // below.
    if (!wayInStartsAtBoot(linuxFacts)) {
        return because + pick(lang,
                              "\n\nただ、SSH サーバーや xrdp が起動時に動くかを systemctl "
                              "から読み取れなかったので、再起動のあとに入れるかは分かりません。",
                              "\n\nBut whether the SSH server or xrdp starts at boot could not be "
                              "read from systemctl, so there is no telling whether you can get in "
                              "after a restart.");
    }
    // The OpenSSH service unit is called ssh on Debian and Ubuntu, which use apt, and sshd on
    // Fedora and Arch. Anything but apt gets sshd here.
    const std::string unit = linuxFacts.packageManager == "apt" ? "ssh" : "sshd";
    return because + pick(lang,
                          "\n\nただ、起動時に動く入口がありません（SSH サーバーも xrdp "
                          "も有効になっていない）。再起動のあとは、つなぐ先がありません。起動のた"
                          "びに SSH サーバーが動くようにします: sudo systemctl enable --now " +
                              unit,
                          "\n\nBut no way in starts at boot (neither the SSH server nor xrdp is "
                          "enabled), so after a restart there is nothing to connect to. Start the "
                          "SSH server at every boot: sudo systemctl enable --now " +
                              unit);
}

// Order matters: the steps go in before the headline, since total is their number and readyCount
// is asked of the same guide, and cardAddress goes in before the comparison at the end.
void fillSSHUnlock(UnlockGuide& guide, const Facts& facts, const LinuxFacts& linuxFacts,
                   const std::optional<LocalIdentity>& identity, Lang lang, Time now) {
    guide.steps = steps(facts, linuxFacts, identity, lang, now);
    const int total = static_cast<int>(guide.steps.size());
    guide.headline = Guide::progressHeadline(guide.readyCount(), total, facts.rehearsedAt, lang);
    const std::string t = std::to_string(total);
    guide.summary = stopsAtPromptParagraph(lang) +
                    pick(lang,
                         "\n\n下の" + t +
                             "つがそろっていれば、外から起動イメージに SSH "
                             "でつなぎ、パスフレーズを入れて起動の続きを進められます。",
                         "\n\nWith the " + t +
                             " things below in place, you can connect to the boot image over SSH "
                             "from outside and type the passphrase to let startup continue.");
    guide.afterUnlock = afterUnlockNote(linuxFacts, lang);
    guide.rehearsal = rehearsal(facts, identity, lang);
    guide.card = card(facts, linuxFacts, identity, lang);
    guide.cardAddress = promptAddress(linuxFacts, identity);
    guide.alternatives = alternatives(linuxFacts, lang);
    guide.otherWayIn = facts.otherWayIn;
    guide.rehearsedAt = facts.rehearsedAt;
    if (facts.notedCardAddress && guide.cardAddress &&
        *facts.notedCardAddress != *guide.cardAddress) {
        guide.outdatedCardAddress = facts.notedCardAddress;
    }
}

} // namespace

// stops is read in two stages: a missing value means unknown, and only then does *stops tell
// whether a restart waits at the prompt. Swapping the checks would dereference an empty optional.
GuideSituation situation(const LinuxFacts& linuxFacts) {
    const auto stops = linuxFacts.stopsAtPrompt();
    if (!stops) {
        return GuideSituation::unknown;
    }
    if (!*stops) {
        // As with an unknown automatic login on a Mac: what cannot be read is not counted on.
        return wayInStartsAtBoot(linuxFacts) == true ? GuideSituation::comesBack
                                                     : GuideSituation::loginWindow;
    }
    // Either fact is enough: an SSH server found in an image built by no known tool still gives
    // sshUnlock. The port is not asked for, so this situation can occur without a card.
    return linuxFacts.bootSSH || linuxFacts.bootImageBuilder ? GuideSituation::sshUnlock
                                                             : GuideSituation::cannotUnlock;
}

std::vector<GuideStep> steps(const Facts& facts, const LinuxFacts& linuxFacts,
                             const std::optional<LocalIdentity>& identity, Lang lang, Time now) {
    return {bootSSHStep(linuxFacts, lang), promptNetworkStep(facts, linuxFacts, identity, lang),
            Guide::relayStep(facts, identity, lang, now)};
}

std::string stopsAtPromptParagraph(Lang lang) {
    return pick(lang,
                "/ を収めたディスクが暗号化されているので、停電やアップデートで再起動すると、誰か"
                "がパスフレーズを入れるまで起動が止まります。その画面では、SSH サーバーも "
                "Tailscale もリモートデスクトップも動いていません。",
                "The disk holding / is encrypted, so after a restart caused by a power cut or an "
                "update, startup stops at the passphrase prompt until someone types it. At that "
                "prompt the SSH server, Tailscale and remote desktops are not running.");
}

std::string comesBackBecause(const RootEncryption& encryption, Lang lang) {
    if (!encryption.encrypted || !encryption.unlock) {
        return pick(lang,
                    "/ を収めたディスクは暗号化されていないので、再起動してもパスフレーズの画面で"
                    "止まりません。",
                    "The disk holding / is not encrypted, so a restart does not stop at a "
                    "passphrase prompt.");
    }
    std::string how;
    switch (*encryption.unlock) {
    case RootUnlock::tpm2:
        how = pick(lang, "TPM", "the TPM");
        break;
    case RootUnlock::clevis:
        how = "clevis";
        break;
    case RootUnlock::keyFile:
        how = pick(lang, "鍵ファイル", "a key file");
        break;
    // The sentence below needs the name of something that opens the disk unattended, and these two
    // leave how empty. Callers have to come here only when a restart does not stop at the prompt.
    case RootUnlock::passphrase:
    case RootUnlock::fido2:
        break;
    }
    return pick(lang,
                "/ を収めたディスクは暗号化されていますが、" + how +
                    " で自動的に鍵が開くので、再起動してもパスフレーズの画面で止まりません。",
                "The disk holding / is encrypted and unlocks by itself with " + how +
                    ", so a restart does not stop at a passphrase prompt.");
}

// The situation has to be set before the headline and the switch, which both read it. steps, card
// and rehearsal are filled for sshUnlock alone, so whoever reads the guide has to cope with them
// being empty otherwise.
UnlockGuide build(const Facts& facts, const LinuxFacts& linuxFacts,
                  const std::optional<LocalIdentity>& identity, Lang lang, Time now) {
    UnlockGuide guide;
    guide.platform = Platform::linuxComputer;
    guide.situation = situation(linuxFacts);
    guide.headline = headline(guide.situation, lang);
    switch (guide.situation) {
    case GuideSituation::unknown:
        guide.summary = pick(lang,
                             "/ を収めたディスクが暗号化されているかどうかを読み取れなかったので、"
                             "再起動のあとこのコンピュータがどこで止まるかを判断できません。",
                             "Whether the disk holding / is encrypted could not be read, so there "
                             "is no telling where this computer stops after a restart.");
        break;
    case GuideSituation::comesBack:
        guide.summary = comesBackSummary(linuxFacts, lang);
        break;
    case GuideSituation::loginWindow:
        guide.summary = noWayInSummary(linuxFacts, lang);
        break;
    case GuideSituation::cannotUnlock:
        guide.summary =
            stopsAtPromptParagraph(lang) +
            pick(lang,
                 "\n\n起動イメージを作る道具が、このプログラムの知っているもの（initramfs-tools "
                 "か dracut）ではないので、起動イメージに SSH "
                 "サーバーを入れる手順を示せません。再起動を避けるか、下の方法を使います。",
                 "\n\nThe boot image is not built by a tool this program knows (initramfs-tools "
                 "or dracut), so it cannot show how to put an SSH server in it. Avoid restarts "
                 "or use one of the ways below.");
        guide.alternatives = alternatives(linuxFacts, lang);
        break;
    case GuideSituation::sshUnlock:
        fillSSHUnlock(guide, facts, linuxFacts, identity, lang, now);
        break;
    }
    guide.loginScreenApps = facts.loginScreenApps();
    return guide;
}

} // namespace quellin::LinuxGuide
