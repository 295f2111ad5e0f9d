#pragma once

// The Linux computer's own sources, each read under the system root through the platform
// seam: files of /etc, /proc, /sys and /run, and read-only tool calls (systemctl is-enabled,
// gsettings get, lsblk, clevis luks list). Every function gives what it could read and leaves
// the rest absent; none changes anything.

#include "core/model/Facts.h"
#include "core/model/LinuxFacts.h"
#include "core/parsers/LogindConfig.h"
#include "core/platform/System.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quellin::LinuxSources {

/// The limit for each tool run, as for every local tool.
inline constexpr double toolSeconds = 5;

/// The first of `candidates` (paths on the computer) that is an executable file; nothing
/// when none is.
std::optional<std::string> findTool(const System& system,
                                    const std::vector<std::string>& candidates);

/// The names of the running processes (/proc/PID/comm), one a line; nothing when /proc could
/// not be listed.
std::optional<std::string> processNames(const System& system);

/// `systemctl is-enabled` of each unit, run one by one (a unit systemctl cannot find stops a
/// run of several); a unit whose answer could not be read is left out.
std::map<std::string, UnitState, std::less<>> unitStates(const System& system,
                                                         const std::vector<std::string>& units);

/// logind's settings after its main file and its drop-ins, in logind's order; nothing when no
/// file could be read at all (the defaults then apply only if logind is there).
std::optional<LogindConfig::Settings> logindSettings(const System& system);

/// What puts the computer to sleep when idle, on power.
struct IdleSleep {
    /// The soonest sleep in minutes, 0 when no source sleeps; absent when no source could be
    /// read, or when one that is there could not be read and none of the others sleeps.
    std::optional<int> minutes;
    std::optional<SleepSource> source; ///< the source of `minutes` when above 0
    std::vector<SleepSource> read;     ///< the sources that were read
    bool idleActionIsDefault = true;
};

/// The idle sleep from logind (`logind`, when read), GNOME (gsettings, when the power plugin's
/// schema is installed) and KDE Plasma (powerdevilrc or powermanagementprofilesrc).
IdleSleep idleSleep(const System& system, const std::optional<LogindConfig::Settings>& logind);

/// The lid action on external power and where it came from: KDE's own where its profile
/// sets one, else logind's (HandleLidSwitchExternalPower=, else HandleLidSwitch=, else
/// suspend).
std::pair<std::string, std::string> lidAction(const System& system,
                                              const std::optional<LogindConfig::Settings>& logind);

/// A battery that powers the computer (/sys/class/power_supply/*/type Battery with a scope
/// other than Device): a notebook.
bool hasBattery(const System& system);

/// Ways in from the listening sockets of /proc/net/tcp and tcp6 (SSH on 22 or sshd's Port,
/// RDP on 3389, VNC on 5900–5999) into `facts`.
void readListeningSockets(const System& system, LinuxFacts& facts);

/// The encryption of the volume holding / (lsblk, crypttab, clevis).
std::optional<RootEncryption> rootEncryption(const System& system);

/// The SSH server in the boot image, when one is installed.
std::optional<BootSSH> bootSSH(const System& system);

/// What rebuilds the boot image: update-initramfs before dracut; nothing when neither is an
/// executable at its usual place.
std::optional<BootImageBuilder> bootImageBuilder(const System& system);

/// The network setting of the boot image at the passphrase prompt.
PromptNetwork promptNetwork(const System& system);

/// unattended-upgrades or dnf-automatic, with `units` for dnf-automatic's timers.
std::optional<AutomaticUpdates>
automaticUpdates(const System& system, const std::map<std::string, UnitState, std::less<>>& units);

/// run/reboot-required and the packages of run/reboot-required.pkgs.
void readRestartRequired(const System& system, LinuxFacts& facts);

/// "apt" when os-release names Debian or a kin of it, "dnf" for Fedora, RHEL and their kin,
/// else empty.
std::string packageManager(const System& system);

/// The desktop's settings program: gnome-control-center or systemsettings, else empty.
std::string settingsProgram(const System& system);

} // namespace quellin::LinuxSources
