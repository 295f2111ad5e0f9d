#pragma once

// What only a Linux computer has to say: the facts of its own sources (systemd, logind, the
// desktop's power setting, the boot image, crypttab, apt and dnf) that the shared `Facts`
// fields cannot hold. The collector fills it on Linux; the Linux checks and the Linux unlock
// guide read it. Every optional member is absent when its source could not be read.

#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quellin {

/// Where an idle-sleep setting comes from.
enum class SleepSource {
    logind, ///< IdleAction= of systemd-logind
    gnome,  ///< GNOME's power plugin (org.gnome.settings-daemon.plugins.power)
    kde,    ///< KDE Plasma's power management (powerdevil)
};

std::string_view rawValue(SleepSource source);

/// How the encrypted volume that holds / is unlocked when the computer starts.
enum class RootUnlock {
    passphrase, ///< someone types the passphrase at the prompt
    fido2,      ///< a FIDO2 token, which by default asks for a touch at the prompt
    tpm2,       ///< the TPM unlocks it by itself (tpm2-device=)
    clevis,     ///< clevis in the boot image unlocks it by itself (a tang server or the TPM)
    keyFile,    ///< a key file, or a key on a device, unlocks it by itself
};

std::string_view rawValue(RootUnlock unlock);

/// Whether the start-up stops until a person is there for `unlock`.
bool needsAPerson(RootUnlock unlock);

/// The disk encryption of the volume that holds /.
struct RootEncryption {
    bool encrypted = false;
    /// How it unlocks; set exactly when `encrypted`.
    std::optional<RootUnlock> unlock;
    /// The mapped name of the encrypted volume ("sda3_crypt"); empty when it is not encrypted.
    std::string volume;
    /// The device it is opened from, as the computer names it ("/dev/sda3"); empty when not
    /// known.
    std::string device;
    /// Clevis is in the boot image, but whether it is bound to this volume could not be read
    /// (`clevis luks list` needs root): it may unlock by itself where `unlock` says passphrase.
    bool clevisUnconfirmed = false;

    bool operator==(const RootEncryption&) const = default;
};

/// An SSH server the boot image starts, so that the passphrase can be typed from elsewhere.
enum class BootSSHTool {
    dropbear,   ///< dropbear-initramfs (initramfs-tools)
    tinyssh,    ///< tinyssh in the boot image
    dracutSshd, ///< the sshd module of dracut
};

std::string_view rawValue(BootSSHTool tool);

/// Whether the boot image's SSH server has a public key to let the owner in, judged by `stat`
/// alone, since only root may read the key file.
enum class BootSSHKeys {
    present, ///< a key file that is not empty
    empty,   ///< the key file is there but empty
    missing, ///< no key file
    unknown, ///< could not be told (a folder on the way only root may open, or a tool whose keys
             ///< this does not know)
};

std::string_view rawValue(BootSSHKeys keys);

/// The SSH server in the boot image.
struct BootSSH {
    BootSSHTool tool = BootSSHTool::dropbear;
    /// The port it listens on (DROPBEAR_OPTIONS -p; 22 otherwise); absent when the options
    /// could not be read.
    std::optional<int> port;
    BootSSHKeys keys = BootSSHKeys::unknown;
    std::string keysPath;      ///< the key file judged, as the computer names it; empty without one
    std::string unlockCommand; ///< what to run once connected: cryptroot-unlock or
                               ///< systemd-tty-ask-password-agent
    std::string configPath;    ///< the settings file the port comes from; empty without one

    bool operator==(const BootSSH&) const = default;
};

/// What builds the boot image, and so decides which SSH server it can carry.
enum class BootImageBuilder {
    initramfsTools, ///< initramfs-tools (update-initramfs): Debian, Ubuntu and their kin
    dracut,         ///< dracut: Fedora, openSUSE and their kin
};

std::string_view rawValue(BootImageBuilder builder);

/// How the boot image brings up the network while it waits for the passphrase.
struct PromptNetwork {
    /// The ip= setting that applies (the kernel command line's, else initramfs.conf's IP=),
    /// as written; absent when neither sets one, which means DHCP on the wired interfaces.
    std::optional<std::string> ipSetting;
    /// Where `ipSetting` came from: "/proc/cmdline" or "/etc/initramfs-tools/initramfs.conf".
    std::string ipSettingSource;
    /// The setting turns the network off (ip=off, ip=none).
    bool off = false;

    /// The address `ipSetting` gives the boot image (its first field, ip=CLIENT:…), when that
    /// is a dotted-decimal IPv4 address; nothing for DHCP and every other form.
    std::optional<std::string> staticAddress() const;

    bool operator==(const PromptNetwork&) const = default;
};

/// Whether a systemd unit starts at boot; absent in the maps below when it could not be read.
enum class UnitState {
    enabled,  ///< starts at boot (enabled, enabled-runtime, alias, generated)
    disabled, ///< installed, does not start at boot (disabled, static, indirect, linked)
    masked,   ///< masked: can never start
    notFound, ///< no such unit: not installed
};

std::string_view rawValue(UnitState state);

/// Automatic updates: unattended-upgrades (apt) or dnf-automatic.
struct AutomaticUpdates {
    std::string tool; ///< "unattended-upgrades" or "dnf-automatic"; empty when neither is installed
    bool installs = false; ///< updates are installed by themselves
    bool reboots = false;  ///< and the computer restarts by itself when one needs it
    std::optional<std::string> rebootTime; ///< Unattended-Upgrade::Automatic-Reboot-Time, when set

    bool operator==(const AutomaticUpdates&) const = default;
};

/// Everything read only on Linux. The shared `Facts` fields keep their meaning: sleep minutes
/// and masked sleep, the battery, the network, Tailscale, the running remote-desktop hosts,
/// disk, boot time and addresses.
struct LinuxFacts {
    /// os-release's NAME and VERSION_ID ("Debian GNU/Linux 12").
    std::string systemName;
    /// The package tool the fixes name: "apt" on Debian and its kin, "dnf" on Fedora and its
    /// kin (os-release ID and ID_LIKE), empty otherwise.
    std::string packageManager;

    /// The source whose setting gives `Facts::acSleepMinutes` when it is above 0.
    std::optional<SleepSource> sleepSource;
    /// The sleep sources that were read, in the order logind, GNOME, KDE.
    std::vector<SleepSource> sleepSourcesRead;
    /// logind's IdleAction= is at its default (nothing set it).
    bool idleActionIsDefault = true;

    /// The lid action on external power (logind's HandleLidSwitchExternalPower=, else
    /// HandleLidSwitch=, else "suspend"; KDE's own lid setting where Plasma handles the lid).
    std::optional<std::string> lidAction;
    /// Where `lidAction` came from: "logind" or "kde"; "logind-default" when nothing set it.
    std::string lidActionSource;

    /// Listening TCP sockets that are not on loopback: an SSH server (port 22 or sshd's Port),
    /// a remote desktop (RDP, 3389) and VNC (5900–5999).
    bool sshListening = false;
    bool rdpListening = false;
    bool vncListening = false;
    /// /proc/net/tcp and tcp6 could be read.
    bool socketsRead = false;

    /// systemctl is-enabled of the units that matter after a restart, by unit name
    /// (ssh.service, ssh.socket, sshd.service, tailscaled.service, xrdp.service,
    /// sleep.target, suspend.target, hibernate.target); a unit whose state could not be
    /// read is not in the map.
    std::map<std::string, UnitState, std::less<>> units;

    /// The encryption of the volume holding /; absent when neither crypttab nor lsblk told.
    std::optional<RootEncryption> rootEncryption;
    /// The boot image's SSH server; absent when none is installed.
    std::optional<BootSSH> bootSSH;
    /// What rebuilds the boot image (update-initramfs, dracut); absent when neither was found.
    std::optional<BootImageBuilder> bootImageBuilder;
    /// The boot image's network at the passphrase prompt.
    PromptNetwork promptNetwork;

    /// unattended-upgrades or dnf-automatic (an empty tool when the package tool has neither);
    /// absent when this could not be read.
    std::optional<AutomaticUpdates> automaticUpdates;

    /// run/reboot-required exists: an installed update waits for a restart.
    std::optional<bool> restartRequired;
    /// The packages run/reboot-required.pkgs names, in its order, without repeats.
    std::vector<std::string> restartPackages;

    /// Which settings program this desktop has: "gnome-control-center", "systemsettings",
    /// or empty when neither is installed.
    std::string settingsProgram;

    /// Whether `unit` starts at boot (true), is known not to (false), or could not be read.
    std::optional<bool> startsAtBoot(std::string_view unit) const;
    /// Whether any of `units` starts at boot: true when one does, false when every one that
    /// could be read does not, nothing when none could be read.
    std::optional<bool> anyStartsAtBoot(std::initializer_list<std::string_view> units) const;
    /// The SSH server starts at boot (ssh.service, ssh.socket or sshd.service).
    std::optional<bool> sshStartsAtBoot() const;
    /// xrdp starts at boot.
    std::optional<bool> remoteDesktopStartsAtBoot() const;
    /// tailscaled starts at boot.
    std::optional<bool> tailscaleStartsAtBoot() const;

    /// A restart stops at the passphrase prompt until a person types it: / is encrypted and
    /// does not unlock by itself. Nothing when the encryption could not be read.
    std::optional<bool> stopsAtPrompt() const;

    bool operator==(const LinuxFacts&) const = default;
};

} // namespace quellin
