// The start-up of a Linux computer with an encrypted root: how the disk unlocks, the SSH
// server the boot image may carry, and the network it brings up at the passphrase prompt.

#include "core/base/Numbers.h"
#include "core/base/ShellAssignments.h"
#include "core/base/TextLines.h"
#include "core/collect/LinuxSources.h"
#include "core/parsers/CrypttabParser.h"
#include "core/parsers/DropbearOptionsParser.h"
#include "core/parsers/KernelCommandLine.h"
#include "core/parsers/LsblkParser.h"

#include <algorithm>

namespace quellin::LinuxSources {

namespace {

const std::vector<std::string> lsblkCandidates{"/usr/bin/lsblk", "/bin/lsblk"};
constexpr const char* clevisPath = "/usr/bin/clevis";
// Either path existing is taken as the sign that the boot image can carry clevis; whether the disk
// is bound to it is asked separately.
const std::vector<std::string> clevisInBootImage{"/usr/share/initramfs-tools/hooks/clevis",
                                                 "/usr/lib/dracut/modules.d/50clevis"};

constexpr const char* dropbearHook = "/usr/share/initramfs-tools/hooks/dropbear";
// Debian 12 keeps dropbear-initramfs's files in the first folder, Debian 11 in the second.
const std::vector<std::string> dropbearFolders{"/etc/dropbear/initramfs",
                                               "/etc/dropbear-initramfs"};
const std::vector<std::string> tinysshHooks{"/usr/share/initramfs-tools/hooks/tinyssh",
                                            "/usr/lib/initcpio/install/tinyssh"};
constexpr const char* dracutSshdModule = "/usr/lib/dracut/modules.d/46sshd/module-setup.sh";
const std::vector<std::string> dracutSshdKeys{"/root/.ssh/dracut_authorized_keys",
                                              "/root/.ssh/authorized_keys"};

const std::vector<std::string> updateInitramfs{"/usr/sbin/update-initramfs",
                                               "/sbin/update-initramfs"};
const std::vector<std::string> dracutTool{"/usr/bin/dracut", "/usr/sbin/dracut"};

constexpr const char* crypttabPath = "/etc/crypttab";
constexpr const char* kernelCommandLinePath = "/proc/cmdline";
constexpr const char* initramfsConfPath = "/etc/initramfs-tools/initramfs.conf";

// Absent means the root volume could not be determined, which rootEncryption passes on as absent
// instead of reporting an unencrypted disk.
std::optional<LsblkParser::RootVolume> rootVolume(const System& system) {
    const auto lsblk = findTool(system, lsblkCandidates);
    if (!lsblk) {
        return std::nullopt;
    }
    // MOUNTPOINTS came with util-linux 2.37; older lsblk knows only MOUNTPOINT.
    for (const char* columns : {"NAME,TYPE,MOUNTPOINTS", "NAME,TYPE,MOUNTPOINT"}) {
        const auto listed = system.run(*lsblk, {"-J", "-o", columns}, false, {}, toolSeconds,
                                       CommandRunner::outputLimitBytes);
        if (!listed) {
            return std::nullopt; // it hung or could not start: asking again would not help
        }
        // An lsblk that rejects the column exits with an error, so its output is not parsed and
        // the loop moves on to the older name. A clean listing in which no root volume is found
        // also gets the second query.
        if (listed->status == 0) {
            if (auto volume = LsblkParser::rootVolume(listed->output)) {
                return volume;
            }
        }
    }
    return std::nullopt;
}

// Whether `clevis luks list` names a pin bound to `device`: lines like "1: tang '{…}'".
bool clevisBound(const System& system, const std::string& device) {
    const auto listed = system.run(clevisPath, {"luks", "list", "-d", device}, false, {},
                                   toolSeconds, CommandRunner::outputLimitBytes);
    // A failure gives the same answer as no binding; rootEncryption then marks clevis as
    // unconfirmed, so the doubt is not lost.
    if (!listed || listed->status != 0) {
        return false;
    }
    const auto pins = lines(listed->output);
    return std::any_of(pins.begin(), pins.end(), [](std::string_view line) {
        // For "1: tang '{…}'" the colon is at 1 and the text before it, "1", is a number, so the
        // line counts as a pin. A message such as "Error: no device" has a word there and does
        // not.
        const auto colon = line.find(": ");
        return colon != std::string_view::npos && colon > 0 &&
               wholeNumber(whitespaceTrimmed(line.substr(0, colon)));
    });
}

// Judges the key file by its kind and size alone, without reading it, so present means only that
// it is not empty. A path that is forbidden, not a regular file or failing gives unknown, because
// calling it missing would claim more than was learned.
BootSSHKeys keysAt(const System& system, const std::string& path) {
    const auto facts = system.root().facts(path);
    switch (facts.kind) {
    case FileFacts::Kind::file:
        return facts.size > 0 ? BootSSHKeys::present : BootSSHKeys::empty;
    case FileFacts::Kind::missing:
        return BootSSHKeys::missing;
    case FileFacts::Kind::forbidden:
    case FileFacts::Kind::other:
    case FileFacts::Kind::failed:
        return BootSSHKeys::unknown;
    }
    return BootSSHKeys::unknown;
}

// Picks the folder first, since both the configuration and the key paths are built from it. The
// port stays absent when the configuration exists but cannot be read.
BootSSH dropbear(const System& system) {
    BootSSH ssh{
        BootSSHTool::dropbear, std::nullopt, BootSSHKeys::missing, "", "cryptroot-unlock", ""};
    const auto& root = system.root();
    // The older folder is used only when it exists and the newer one does not. With both or
    // neither present the newer one is taken, so the result names a path even on a machine where
    // nothing is set up yet.
    const auto folder = root.exists(dropbearFolders[0]) || !root.exists(dropbearFolders[1])
                            ? dropbearFolders[0]
                            : dropbearFolders[1];
    const bool current = folder == dropbearFolders[0];
    ssh.configPath = folder + (current ? "/dropbear.conf" : "/config");
    const auto config = root.read(ssh.configPath);
    if (config.status == FileStatus::missing) {
        ssh.port = DropbearOptionsParser::defaultPort;
    } else if (config.status == FileStatus::read) {
        const auto assignments = readShellAssignments(config.bytes);
        // Options the reader lists as unknown leave the port absent rather than reporting a
        // default that may be wrong. A file that does not assign them at all is parsed as having
        // empty options.
        if (!assignments.unknown.contains("DROPBEAR_OPTIONS")) {
            const auto* options = assignments.find("DROPBEAR_OPTIONS");
            ssh.port = DropbearOptionsParser::port(options != nullptr ? *options : "");
        }
    }
    // authorized_keys, or the id_*.pub files the hook takes when it is missing.
    ssh.keysPath = folder + "/authorized_keys";
    ssh.keys = keysAt(system, ssh.keysPath);
    // Only a missing authorized_keys leads to the public key files; an empty or unreadable one is
    // reported as it is. The first file that is not missing ends the search, even if it is empty.
    // When none exists, keysPath still names authorized_keys.
    if (ssh.keys == BootSSHKeys::missing) {
        for (const char* type : {"dsa", "rsa", "ecdsa", "ed25519"}) {
            const auto path = folder + "/id_" + type + ".pub";
            if (const auto keys = keysAt(system, path); keys != BootSSHKeys::missing) {
                ssh.keysPath = path;
                ssh.keys = keys;
                break;
            }
        }
    }
    return ssh;
}

} // namespace

// Combines three sources in order: lsblk says whether the root is encrypted, crypttab how it
// unlocks, and clevis is considered only if that still leaves a passphrase. A default
// RootEncryption means that a root volume was found without a crypt name.
std::optional<RootEncryption> rootEncryption(const System& system) {
    const auto volume = rootVolume(system);
    if (!volume) {
        return std::nullopt;
    }
    if (!volume->cryptName) {
        return RootEncryption{};
    }
    // Passphrase is the starting assumption and stands when crypttab cannot be read or has no
    // entry for this volume. A device listed as "sda3" becomes "/dev/sda3", while an empty one
    // stays empty so that no bare "/dev/" is passed on.
    RootEncryption encryption{true, RootUnlock::passphrase, *volume->cryptName,
                              volume->cryptDevice.empty() ? "" : "/dev/" + volume->cryptDevice,
                              false};
    const auto crypttab = system.root().read(crypttabPath);
    if (crypttab.status == FileStatus::read) {
        for (const auto& entry : CrypttabParser::read(crypttab.bytes)) {
            // The loop does not stop at a match, so with duplicate names the last entry decides.
            if (entry.name == encryption.volume) {
                encryption.unlock = CrypttabParser::unlockOf(entry);
            }
        }
    }
    const bool clevis = std::any_of(clevisInBootImage.begin(), clevisInBootImage.end(),
                                    [&](const auto& path) { return system.root().exists(path); });
    // An unlock method already found in crypttab is kept, and clevis is not run. Otherwise a
    // listed pin proves the binding; no device name, a failed listing or one without pins leaves
    // the passphrase in place and sets clevisUnconfirmed.
    if (encryption.unlock == RootUnlock::passphrase && clevis) {
        if (!encryption.device.empty() && clevisBound(system, encryption.device)) {
            encryption.unlock = RootUnlock::clevis;
        } else {
            encryption.clevisUnconfirmed = true;
        }
    }
    return encryption;
}

// The first server found wins, in the order dropbear, tinyssh, dracut's sshd, so a machine with
// several reports just one. Absent means none of their hook or module files exists.
std::optional<BootSSH> bootSSH(const System& system) {
    const auto& root = system.root();
    if (root.exists(dropbearHook)) {
        return dropbear(system);
    }
    if (std::any_of(tinysshHooks.begin(), tinysshHooks.end(),
                    [&](const auto& path) { return root.exists(path); })) {
        // No key file is looked at for tinyssh, hence unknown rather than missing.
        return BootSSH{BootSSHTool::tinyssh, 22, BootSSHKeys::unknown, "", "cryptroot-unlock", ""};
    }
    if (root.exists(dracutSshdModule)) {
        BootSSH ssh{BootSSHTool::dracutSshd,          22, BootSSHKeys::missing, "",
                    "systemd-tty-ask-password-agent", ""};
        // Stops at the first path that is not missing, even if empty or unreadable. If both are
        // missing, keysPath is left at the last one tried, /root/.ssh/authorized_keys.
        for (const auto& path : dracutSshdKeys) {
            ssh.keysPath = path;
            ssh.keys = keysAt(system, path);
            if (ssh.keys != BootSSHKeys::missing) {
                break;
            }
        }
        return ssh;
    }
    return std::nullopt;
}

// Where both tools are installed, update-initramfs decides and dracut is not looked for.
std::optional<BootImageBuilder> bootImageBuilder(const System& system) {
    if (findTool(system, updateInitramfs)) {
        return BootImageBuilder::initramfsTools;
    }
    if (findTool(system, dracutTool)) {
        return BootImageBuilder::dracut;
    }
    return std::nullopt;
}

PromptNetwork promptNetwork(const System& system) {
    PromptNetwork network;
    const auto& root = system.root();
    // The kernel command line's ip= overrides the boot image's own IP=.
    if (const auto cmdline = root.read(kernelCommandLinePath); cmdline.status == FileStatus::read) {
        if (auto ip = KernelCommandLine::value(cmdline.bytes, "ip")) {
            network.ipSetting = std::move(ip);
            network.ipSettingSource = kernelCommandLinePath;
        }
    }
    // An unreadable command line is treated like one without ip=, so the file is consulted in both
    // cases.
    if (!network.ipSetting) {
        if (const auto conf = root.read(initramfsConfPath); conf.status == FileStatus::read) {
            if (const auto* ip = readShellAssignments(conf.bytes).find("IP");
                ip != nullptr && !ip->empty()) {
                network.ipSetting = *ip;
                network.ipSettingSource = initramfsConfPath;
            }
        }
    }
    // Only the whole value "off" or "none" counts: a longer one such as "::::eth0:off" does not
    // match. With no setting at all the network is not marked off.
    network.off =
        network.ipSetting && (*network.ipSetting == "off" || *network.ipSetting == "none");
    return network;
}

} // namespace quellin::LinuxSources
