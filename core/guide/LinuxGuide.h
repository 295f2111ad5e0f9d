#pragma once

#include "core/base/Lang.h"
#include "core/base/Time.h"
#include "core/model/Facts.h"
#include "core/model/UnlockGuide.h"

#include <optional>
#include <string>
#include <vector>

/// The unlock guide of a Linux computer whose disk may be encrypted: where a restart leaves
/// it (the passphrase prompt of the boot image, or all the way up) and what lets the owner
/// type the passphrase from outside. Same shape as the Mac guide, read from `LinuxFacts`;
/// `Guide::build` and `Guide::steps` come here for a Linux computer.
namespace quellin::LinuxGuide {

/// `unknown` when the encryption of / could not be read; `comesBack` when a restart does not
/// stop at the prompt and a way in starts at boot; `loginWindow` when it does not stop but no
/// way in is known to start at boot; `sshUnlock` when it stops and the boot image can carry
/// an SSH server (one is there, or a known tool builds the boot image); `cannotUnlock`
/// otherwise.
GuideSituation situation(const LinuxFacts& linuxFacts);

/// Exactly three steps, in this order: an SSH server with the owner's key in the boot image
/// (kind `remoteLogin`), the boot image on the network (`network`), a way onto the home
/// network (`relay`, the same decision as on a Mac). The identity adds the address note.
std::vector<GuideStep> steps(const Facts& facts, const LinuxFacts& linuxFacts,
                             const std::optional<LocalIdentity>& identity, Lang lang, Time now);

/// The SSH server in the boot image, with the owner's key, on a known port.
GuideStep bootSSHStep(const LinuxFacts& linuxFacts, Lang lang);

/// The boot image on the network at the passphrase prompt: wired Ethernet, an ip= that does
/// not turn it off, and with dracut a kernel command line that asks for the network.
GuideStep promptNetworkStep(const Facts& facts, const LinuxFacts& linuxFacts,
                            const std::optional<LocalIdentity>& identity, Lang lang);

/// The whole guide; its `platform` is `linuxComputer`.
UnlockGuide build(const Facts& facts, const LinuxFacts& linuxFacts,
                  const std::optional<LocalIdentity>& identity, Lang lang, Time now);

/// The address the boot image answers on: the static address of its ip= setting, else this
/// computer's current IPv4 address; nothing when neither is known.
std::optional<std::string> promptAddress(const LinuxFacts& linuxFacts,
                                         const std::optional<LocalIdentity>& identity);

/// "ssh -p PORT root@ADDRESS", with `options` after "ssh " (each followed by one space).
std::string bootSSHCommand(int port, const std::string& address,
                           const std::vector<std::string>& options = {});

/// The lockout card: how to reach the boot image, unlock and get back in. Nothing when the
/// address or the boot image's port is unknown, or there is no SSH server in the boot image:
/// a card with a guessed port or address would fail when it is needed.
std::optional<std::string> card(const Facts& facts, const LinuxFacts& linuxFacts,
                                const std::optional<LocalIdentity>& identity, Lang lang);

/// Six instructions for a trial run at home; the second carries the everyday `ssh` command
/// when the address is known.
std::vector<GuideInstruction> rehearsal(const Facts& facts,
                                        const std::optional<LocalIdentity>& identity, Lang lang);

/// Ways to cope without unlocking over SSH: TPM2, clevis with tang, a KVM-over-IP device,
/// restarts at home, a UPS.
std::vector<std::string> alternatives(const LinuxFacts& linuxFacts, Lang lang);

/// How to get back in once the disk is unlocked: what starts at boot.
GuideNote afterUnlockNote(const LinuxFacts& linuxFacts, Lang lang);

/// The start of every summary where a restart stops at the passphrase prompt.
std::string stopsAtPromptParagraph(Lang lang);

/// Why a restart does not stop at the prompt: / is not encrypted, or how it unlocks itself.
std::string comesBackBecause(const RootEncryption& encryption, Lang lang);

} // namespace quellin::LinuxGuide
