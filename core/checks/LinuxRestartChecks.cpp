/*
 * Works out what a restart means for a Linux computer while nobody is there. The main check splits
 * on whether startup halts at the passphrase prompt: if not, it asks what starts at boot; if so,
 * it measures how far the preparations for unlocking over SSH have come. The other checks cover
 * power cuts, updates that restart the computer and updates waiting for a restart. Their results
 * are gathered in a fixed order, and those that do not apply are left out. The unlocking steps are
 * taken from LinuxGuide and not defined here.
 */
#include "core/checks/LinuxRestartChecks.h"

#include "core/base/TextLines.h"
#include "core/checks/Checks.h"
#include "core/guide/LinuxGuide.h"
#include "core/model/Text.h"

#include <algorithm>

namespace quellin::LinuxRestartChecks {

namespace {

using Checks::result;

// X: the ways around it.
std::string wayAround(const RootEncryption& encryption, Lang lang) {
    // When the device is not known, the word DEVICE marks the place the reader has to fill in; an
    // empty string would leave a command without its last argument.
    const std::string device = encryption.device.empty() ? "DEVICE" : encryption.device;
    return pick(lang,
                "留守中に再起動が起きないようにする（自動再起動を切る、無停電電源を使う）か、TPM "
                "で自動的に鍵が開くようにします: sudo systemd-cryptenroll --tpm2-device=auto " +
                    device + "（このコンピュータを持ち去った人も起動できるようになります）。",
                "Avoid restarts while you are away (turn off automatic reboots, consider a UPS), "
                "or let the TPM unlock the disk by itself: sudo systemd-cryptenroll "
                "--tpm2-device=auto " +
                    device + " (anyone who takes the computer can then start it too).");
}

// P: how unlocking over SSH goes.
std::string unlockOverSSH(Lang lang) {
    // Shared by the two results for finished preparations, the untried and the tried one, so that
    // both describe the startup in the same words.
    return pick(lang,
                "再起動するとパスフレーズの画面で止まりますが、家のネットワークに入って起動イメー"
                "ジの SSH サーバーにつなぎ、パスフレーズを入れると起動が進みます。",
                "A restart stops at the passphrase prompt, but you can get onto your home network, "
                "connect to the boot image's SSH server and type the passphrase to let startup "
                "continue.");
}

// Starts with a blank line of its own and is empty when there is nothing to confirm, so the caller
// can append it without testing. It changes no level: Clevis might unlock the disk by itself, but
// that is unproven until root has looked.
std::string clevisNote(const RootEncryption& encryption, Lang lang) {
    if (!encryption.clevisUnconfirmed) {
        return {};
    }
    const std::string device = encryption.device.empty() ? "DEVICE" : encryption.device;
    return pick(lang,
                "\n\n起動イメージに clevis がありますが、このディスクに結び付いているかは root "
                "でないと読み取れません: sudo clevis luks list -d " +
                    device,
                "\n\nClevis is in the boot image, but whether it is bound to this disk only root "
                "can read: sudo clevis luks list -d " +
                    device);
}

// Expects rootEncryption to be set and dereferences it without a test; rebootLogin calls this only
// after learning that startup does not stop at the prompt. The three boot facts can each be true,
// false or unset, and the comparisons below treat these differently.
CheckResult comesBack(const Facts& facts, const LinuxFacts& linuxFacts, Lang lang) {
    const auto because = LinuxGuide::comesBackBecause(*linuxFacts.rootEncryption, lang);
    const auto ssh = linuxFacts.sshStartsAtBoot();
    const auto xrdp = linuxFacts.remoteDesktopStartsAtBoot();
    const auto tailscaled = linuxFacts.tailscaleStartsAtBoot();
    // The exclamation marks ask whether a value is unset, not whether it is false. Only when none
    // of the three could be read is there nothing to say; one known value is enough to go on.
    if (!ssh && !xrdp && !tailscaled) {
        return result(CheckID::rebootLogin, Level::info,
                      pick(lang, "起動時に動くものを確かめられなかった",
                           "Could not check what starts at boot"),
                      because + pick(lang,
                                     "ただ、SSH サーバーや Tailscale が起動時に動くかは、systemctl "
                                     "から読み取れませんでした。",
                                     " But whether the SSH server and Tailscale start at boot "
                                     "could not be read from systemctl."));
    }
    // One of the two is enough, so an SSH server that starts at boot passes even if nothing is
    // known about xrdp. Tailscale does not count here: it provides the route, not something to log
    // in to.
    if (ssh != true && xrdp != true) {
        // The service is called ssh on apt systems and sshd elsewhere; with the wrong name the
        // suggested command would not find the unit.
        const std::string unit = linuxFacts.packageManager == "apt" ? "ssh" : "sshd";
        return result(CheckID::rebootLogin, Level::warn,
                      pick(lang, "再起動すると入口がなくなる", "A restart leaves no way in"),
                      because +
                          pick(lang,
                               "ただ、起動時に動く入口がありません（SSH サーバーも xrdp "
                               "も有効になっていない）。再起動のあとは、つなぐ先がありません。",
                               " But no way in starts at boot (neither the SSH server nor "
                               "xrdp is enabled), so after a restart there is nothing to "
                               "connect to."),
                      pick(lang, "起動のたびに SSH サーバーが動くようにします: ",
                           "Start the SSH server at every boot: ") +
                          "sudo systemctl enable --now " + unit);
    }
    // Compared with false on purpose: an unset value is not equal to false, so a state that could
    // not be read raises no warning. A computer without Tailscale loses nothing at a restart and
    // passes as well.
    if (!facts.tailscale.isNotInstalled() && tailscaled == false) {
        return result(CheckID::rebootLogin, Level::warn,
                      pick(lang, "再起動すると Tailscale が動かない",
                           "Tailscale does not start after a restart"),
                      because + pick(lang,
                                     "ただ、tailscaled が有効になっていないので、再起動のあとは "
                                     "Tailscale のネットワークにつながりません。",
                                     " But tailscaled is not enabled, so after a restart this "
                                     "computer is not on your tailnet."),
                      pick(lang, "起動のたびに動くようにします: ", "Start it at every boot: ") +
                          "sudo systemctl enable --now tailscaled");
    }
    // Holds at least the SSH server or xrdp, because the case with neither has returned above, so
    // the sentence cannot end in an empty list. With ssh and tailscaled true and xrdp unset it
    // reads "SSH server, Tailscale".
    std::vector<std::string> starting;
    if (ssh == true) {
        starting.push_back(pick(lang, "SSH サーバー", "SSH server"));
    }
    if (xrdp == true) {
        starting.push_back("xrdp");
    }
    if (tailscaled == true) {
        starting.push_back("Tailscale");
    }
    return result(CheckID::rebootLogin, Level::ok,
                  pick(lang, "再起動しても自力で戻る", "Comes back by itself after a restart"),
                  because + pick(lang, "起動時に動くもの: " + joined(starting, "、") + "。",
                                 " Starting at boot: " + joined(starting, ", ") + "."));
}

// Expects rootEncryption to be set, like comesBack. The stages are tested from worst to best:
// unlocking from outside is impossible, steps are still open, the kept card has an old address,
// nothing has been rehearsed, and finally ok. An earlier stage hides the later ones, so the reader
// gets one thing to do at a time.
CheckResult locksOut(const Facts& facts, const LinuxFacts& linuxFacts, Lang lang, Time now) {
    const auto& encryption = *linuxFacts.rootEncryption;
    const std::string z = LinuxGuide::stopsAtPromptParagraph(lang) + clevisNote(encryption, lang);
    const std::string x = wayAround(encryption, lang);
    // Leaves before the guide's steps are fetched, so this result carries no step list. No
    // preparation would help here, and the way around becomes the entire advice.
    if (LinuxGuide::situation(linuxFacts) == GuideSituation::cannotUnlock) {
        return result(CheckID::rebootLogin, Level::warn,
                      pick(lang, "再起動すると締め出される", "A restart locks you out"), z, x);
    }
    // The guide's steps, so that the check and the guide never disagree.
    std::vector<CheckStep> steps;
    for (const auto& step : LinuxGuide::steps(facts, linuxFacts, std::nullopt, lang, now)) {
        steps.push_back(step.checkStep());
    }
    // Counted on the converted list that is attached to the result, so the numbers in the title
    // match the items the reader sees below it.
    const auto done =
        std::count_if(steps.begin(), steps.end(), [](const CheckStep& step) { return step.done; });
    // count_if returns a signed count while size() is unsigned; the cast keeps the comparison
    // below from mixing the two.
    const auto total = static_cast<std::int64_t>(steps.size());
    const std::string d = std::to_string(done);
    const std::string t = std::to_string(total);
    // Filled by exactly one of the four branches that follow, then given its steps at the end.
    CheckResult r;
    // With 3 of 5 steps done the title ends in "(3 of 5 ready)" and the level is warn. The way
    // around is still offered at the end of the advice for readers who do not want to prepare
    // anything.
    if (done < total) {
        r = result(CheckID::rebootLogin, Level::warn,
                   lang == Lang::ja ? "再起動すると締め出される（準備 " + d + "/" + t + "）"
                                    : "A restart locks you out (" + d + " of " + t + " ready)",
                   z + pick(lang,
                            "\n\n下の" + t +
                                "つを用意しておくと、外から起動イメージに SSH "
                                "でつなぎ、パスフレーズを入れて起動を進められます。",
                            "\n\nWith the " + t +
                                " things below in place you can connect to the boot image over SSH "
                                "from outside and type the passphrase."),
                   pick(lang, "下の項目を1つずつそろえます。そろえない場合: ",
                        "Put the items below in place one by one. If you would rather not: ") +
                       x);
    } else if (facts.cardOutdated()) {
        // Ranks above the rehearsal: a successful trial is of no use when the card at hand leads
        // to an address the computer no longer has, so this warns even if rehearsedAt is set. The
        // text dereferences both addresses and relies on cardOutdated being true only when both
        // are known.
        r = result(
            CheckID::rebootLogin, Level::warn,
            pick(lang, "控えた手順カードのアドレスが古い", "The card you kept has an old address"),
            pick(lang,
                 "手順カードを控えたあとで、このコンピュータのアドレスが " +
                     *facts.notedCardAddress + " から " + *facts.localAddress +
                     " に変わりました。古いカードのままでは、締め出されたときにつながりませ"
                     "ん。",
                 "Since you kept the card, this computer's address changed from " +
                     *facts.notedCardAddress + " to " + *facts.localAddress +
                     ". With the old card you would not get through when locked out."),
            pick(lang,
                 "手順カードを控え直します。ルーターの設定でこのコンピュータのアドレスを固定"
                 "しておくと、変わらなくなります。",
                 "Take the card again. Reserving this computer's address in your router "
                 "keeps it from changing."));
    } else if (!facts.rehearsedAt) {
        // Every step is done, so the boot image's SSH server and its port are known.
        const auto& ssh = *linuxFacts.bootSSH;
        // Only the local address is filled in. Without one the identity stays unset, and if
        // promptAddress then has no answer, the command shows the word ADDRESS for the reader to
        // replace.
        std::optional<LocalIdentity> identity;
        if (facts.localAddress) {
            identity = LocalIdentity{"", std::nullopt, facts.localAddress, std::nullopt};
        }
        // Joins the two things to type, the SSH connection and then the unlock command run on the
        // boot image. A port that is not known falls back to 22, the standard SSH port.
        const std::string command =
            LinuxGuide::bootSSHCommand(
                ssh.port.value_or(22),
                LinuxGuide::promptAddress(linuxFacts, identity).value_or("ADDRESS")) +
            ", " + pick(lang, "続けて ", "then ") + ssh.unlockCommand;
        // Info and not ok, because completed steps do not prove that unlocking works. The next
        // branch, reached once a rehearsal date is recorded, is the only one that gives ok.
        r = result(CheckID::rebootLogin, Level::info,
                   pick(lang, "準備はそろった。家で一度試す",
                        "Everything is in place. Try it once at home"),
                   unlockOverSSH(lang) +
                       pick(lang,
                            "\n\n準備はそろいましたが、実際に外から鍵を開けられるかは、まだ確かめて"
                            "いません。家にいるうちに一度再起動し、別の機器から鍵を開けてみます: " +
                                command,
                            "\n\nThe preparations are in place, but whether you can really unlock "
                            "from outside has not been tried yet. Restart it once while you are at "
                            "home and unlock it from another device: " +
                                command));
    } else {
        // rehearsedAt is known to be set here, as the branch before took the unset case, so the
        // date can be read without a test.
        r = result(CheckID::rebootLogin, Level::ok,
                   lang == Lang::ja ? "再起動しても外から鍵を開けられる（" +
                                          Text::day(*facts.rehearsedAt) + " に確認）"
                                    : "You can unlock it from outside after a restart (tried " +
                                          Text::day(*facts.rehearsedAt) + ")",
                   unlockOverSSH(lang));
    }
    // Has to come after the branches, because each of them assigns a whole new result whose step
    // list is empty. The steps are attached to the ok result too, so the reader can still see what
    // it rests on.
    r.steps = std::move(steps);
    return r;
}

} // namespace

// Only chooses the path; the two functions behind it make the judgement.
CheckResult rebootLogin(const Facts& facts, const LinuxFacts& linuxFacts, Lang lang, Time now) {
    const auto stops = linuxFacts.stopsAtPrompt();
    // Has to stay first: both paths below dereference rootEncryption and rely on the answer being
    // known. Treating unset as no would also claim that a computer comes back by itself when it
    // may be waiting for a passphrase.
    if (!stops) {
        return result(CheckID::rebootLogin, Level::info,
                      pick(lang, "再起動後の動きを確かめられなかった",
                           "Could not check what happens after a restart"),
                      pick(lang,
                           "/ を収めたディスクが暗号化されているかどうかを読み取れませんでした"
                           "（lsblk が答えませんでした）。",
                           "Whether the disk holding / is encrypted could not be read (lsblk gave "
                           "no answer)."));
    }
    if (*stops) {
        return locksOut(facts, linuxFacts, lang, now);
    }
    return comesBack(facts, linuxFacts, lang);
}

std::optional<CheckResult> powerRestart(const Facts& facts, Lang lang) {
    // A notebook rides out a power cut on its battery, so the question does not arise and the
    // check is left out.
    if (facts.hasBattery) {
        return std::nullopt;
    }
    return result(
        CheckID::powerRestart, Level::info,
        pick(lang, "停電後に起動するかはファームウェアの設定",
             "Whether it starts after a power cut is set in the firmware"),
        pick(lang,
             "電気が戻ったときに起動するかはファームウェア（BIOS/UEFI）が決めていて、Linux "
             "からは読み取れません。",
             "The firmware (BIOS/UEFI) decides whether this computer starts again when power "
             "returns, and Linux cannot read it."),
        pick(lang,
             "起動してすぐ Del や F2 などのキーでファームウェアの設定を開き、「Restore on AC "
             "Power Loss」（「AC Power Recovery」「After Power Loss」とも）を「Power On」にします"
             "。",
             "Open the firmware setup (a key such as Del or F2 right after switching on) and set "
             "\"Restore on AC Power Loss\" (also \"AC Power Recovery\" or \"After Power Loss\") "
             "to \"Power On\"."));
}

// Asks in turn whether the setting is known, whether updates are installed, and whether the tool
// restarts the computer. The restart flag is read only once installing is confirmed, so installs
// false with reboots true is still ok: nothing gets installed that could trigger the restart.
CheckResult osUpdate(const LinuxFacts& linuxFacts, Lang lang) {
    const auto& updates = linuxFacts.automaticUpdates;
    if (!updates) {
        return result(CheckID::osUpdate, Level::info,
                      pick(lang, "自動アップデートの設定を読めなかった",
                           "Could not read the automatic update setting"),
                      pick(lang,
                           "unattended-upgrades（apt）と dnf-automatic のどちらの設定も読み取れ"
                           "ませんでした。",
                           "Neither the settings of unattended-upgrades (apt) nor those of "
                           "dnf-automatic could be read."));
    }
    // Title for both ok cases, no automatic installation and installation without a restart, which
    // differ in the detail only.
    const std::string doesNotRestart =
        pick(lang, "更新で勝手に再起動しない", "Updates do not restart it by themselves");
    if (!updates->installs) {
        return result(CheckID::osUpdate, Level::ok, doesNotRestart,
                      pick(lang, "更新は自動では入らないので、更新で再起動することはありません。",
                           "Updates are not installed by themselves, so they never restart this "
                           "computer."));
    }
    const std::string& tool = updates->tool;
    if (!updates->reboots) {
        return result(CheckID::osUpdate, Level::ok, doesNotRestart,
                      pick(lang,
                           tool + " が更新を自動で入れますが、再起動はしません。再起動が要る更新は"
                                  "、再起動するまで待ちます。",
                           tool + " installs updates by itself but does not restart this "
                                  "computer; an update that needs a restart waits for you."));
    }
    // Prepared twice because the brackets differ: English needs a leading space and plain
    // brackets, Japanese full-width ones without a space. A rebootTime of 02:00 gives " (02:00)"
    // in English; without a time both are empty and the sentence closes normally.
    const std::string when = updates->rebootTime ? " (" + *updates->rebootTime + ")" : "";
    const std::string whenJa = updates->rebootTime ? "（" + *updates->rebootTime + "）" : "";
    // The two tools are configured in different places. The name dnf-automatic selects the dnf
    // instructions, and any other name gets the ones for apt.
    return result(
        CheckID::osUpdate, Level::warn,
        pick(lang, "更新で勝手に再起動する", "Updates restart this computer by themselves"),
        pick(lang,
             tool + " が更新を自動で入れ、再起動が要るときは自分で再起動します" + whenJa +
                 "。留守中に再起動が起きることがあります。",
             tool + " installs updates and restarts this computer by itself when one needs it" +
                 when + ", so a restart can happen while you are away."),
        tool == "dnf-automatic"
            ? pick(lang, "/etc/dnf/automatic.conf の [commands] で reboot = never にします。",
                   "Set reboot = never in the [commands] section of /etc/dnf/automatic.conf.")
            : pick(lang,
                   "/etc/apt/apt.conf.d/ のファイル（たとえば 52unattended-upgrades-local）に "
                   "Unattended-Upgrade::Automatic-Reboot \"false\"; と書きます。",
                   "Write Unattended-Upgrade::Automatic-Reboot \"false\"; in a file under "
                   "/etc/apt/apt.conf.d/ (for example 52unattended-upgrades-local)."));
}

std::optional<CheckResult> updateWaiting(const LinuxFacts& linuxFacts, Lang lang) {
    const auto& encryption = linuxFacts.rootEncryption;
    // The two comparisons treat unset values in opposite ways. An unread restartRequired is not
    // equal to true, so the check is dropped; an unread stopsAtPrompt is not equal to false, so
    // the check stays and is worded with care. A computer known to start without a passphrase
    // drops out, as the restart would not lock anyone out.
    if (linuxFacts.restartRequired != true || linuxFacts.stopsAtPrompt() == false) {
        return std::nullopt;
    }
    // Three packages become the first name "and 2 more". An empty list gives an empty string, and
    // the title then goes without its brackets.
    const std::string packages = Checks::firstAndMore(linuxFacts.restartPackages, lang);
    // Chooses the wording: with the encryption known the detail states that the restart stops at
    // the prompt, otherwise it says so only for the case that the disk is encrypted.
    const bool known = encryption.has_value();
    // Stays at info because a waiting update cuts nothing off by itself; the advice is about
    // choosing the moment for the restart.
    return result(
        CheckID::updateWaiting, Level::info,
        packages.empty()
            ? pick(lang, "更新が再起動を待っている", "An update is waiting for a restart")
            : pick(lang, "更新が再起動を待っている（" + packages + "）",
                   "An update is waiting for a restart (" + packages + ")"),
        known ? pick(lang,
                     "入れた更新は再起動して初めて効きますが、再起動するとパスフレーズの画面で止ま"
                     "ります。家にいるときに再起動するか、外から鍵を開ける手順を手元に用意してから"
                     "にします。",
                     "An installed update takes effect only after a restart, and the restart "
                     "stops at the passphrase prompt. Restart it while you are at home, or have "
                     "the way to unlock it from outside at hand.")
              : pick(lang,
                     "入れた更新は再起動して初めて効きます。ディスクが暗号化されていれば、再起動"
                     "するとパスフレーズの画面で止まります。家にいるときに再起動します。",
                     "An installed update takes effect only after a restart, and if the disk is "
                     "encrypted the restart stops at the passphrase prompt. Restart it while you "
                     "are at home."));
}

// The sequence here is the one the report shows. The reboot and update results are present on
// every computer, while the power and waiting-update results appear only when they apply, so a
// caller must not rely on positions or on a fixed length.
std::vector<CheckResult> all(const Facts& facts, const LinuxFacts& linuxFacts, Lang lang,
                             Time now) {
    std::vector<CheckResult> results{rebootLogin(facts, linuxFacts, lang, now)};
    if (auto power = powerRestart(facts, lang)) {
        results.push_back(std::move(*power));
    }
    results.push_back(osUpdate(linuxFacts, lang));
    if (auto waiting = updateWaiting(linuxFacts, lang)) {
        results.push_back(std::move(*waiting));
    }
    return results;
}

} // namespace quellin::LinuxRestartChecks
