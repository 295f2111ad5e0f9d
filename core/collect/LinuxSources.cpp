// The Linux sources that are neither power nor the boot: tools, processes, units, listening
// sockets, automatic updates, a restart that waits, the settings program.

#include "core/collect/LinuxSources.h"

#include "core/base/Numbers.h"
#include "core/base/TextLines.h"
#include "core/parsers/AptConfigParser.h"
#include "core/parsers/IniParser.h"
#include "core/parsers/ProcNetTcpParser.h"
#include "core/parsers/SshdConfigParser.h"
#include "core/parsers/SystemctlParser.h"
#include "core/platform/OSRelease.h"

#include <algorithm>
#include <set>

namespace quellin::LinuxSources {

namespace {

// findTool returns the first match, so /usr/bin is preferred and /bin serves systems where the two
// folders are separate.
const std::vector<std::string> systemctlCandidates{"/usr/bin/systemctl", "/bin/systemctl"};

constexpr int rdpPort = 3389;
constexpr int firstVncPort = 5900;
constexpr int lastVncPort = 5999;

constexpr const char* aptPartsFolder = "/etc/apt/apt.conf.d";
constexpr const char* aptMainFile = "/etc/apt/apt.conf";
constexpr const char* unattendedUpgradeProgram = "/usr/bin/unattended-upgrade";
constexpr const char* dnfAutomaticConf = "/etc/dnf/automatic.conf";

// A comm file holds the name and a line break; anything longer is not a comm file.
constexpr std::size_t commLimit = 64;

} // namespace

std::optional<std::string> findTool(const System& system,
                                    const std::vector<std::string>& candidates) {
    for (const auto& candidate : candidates) {
        if (system.isExecutableFile(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

// An empty text and an absent one differ: absent means that /proc could not be listed, empty that
// no name could be read.
std::optional<std::string> processNames(const System& system) {
    const auto entries = system.root().entries("/proc");
    if (!entries) {
        return std::nullopt;
    }
    std::string names;
    for (const auto& entry : *entries) {
        // /proc also holds entries such as "meminfo" and "self"; only the names that are whole
        // numbers are processes.
        if (!wholeNumber(entry)) {
            continue;
        }
        // A process may end between the listing and the read; it is simply left out.
        const auto comm = system.root().read("/proc/" + entry + "/comm", commLimit);
        if (comm.status == FileStatus::read) {
            names += fullyTrimmed(comm.bytes);
            names += '\n';
        }
    }
    return names;
}

// Without systemctl the map is empty. Callers must therefore take a unit that is not in the map as
// unknown, not as disabled. Runs follow one another, each with its own limit of toolSeconds, so a
// long list can add up to a long wait.
std::map<std::string, UnitState, std::less<>> unitStates(const System& system,
                                                         const std::vector<std::string>& units) {
    std::map<std::string, UnitState, std::less<>> states;
    const auto systemctl = findTool(system, systemctlCandidates);
    if (!systemctl) {
        return states;
    }
    for (const auto& unit : units) {
        const auto answer = system.run(*systemctl, {"is-enabled", unit}, true, {}, toolSeconds,
                                       CommandRunner::outputLimitBytes);
        if (!answer) {
            continue;
        }
        // The exit status is deliberately not tested here: systemctl is-enabled ends with a
        // failure status for a disabled unit, yet still prints its state. A unit listed twice
        // keeps its first answer.
        if (const auto state = SystemctlParser::unitState(answer->output)) {
            states.emplace(unit, *state);
        }
    }
    return states;
}

// Gathers the listening ports of both tables into one set and then tests it for each service. When
// neither table could be read, the three listening facts come out false, so they mean something
// only together with socketsRead.
void readListeningSockets(const System& system, LinuxFacts& facts) {
    const auto& root = system.root();
    std::set<int> ports;
    bool read = false;
    // Both tables are needed, because a socket that listens on IPv6 and takes IPv4 connections too
    // appears only in tcp6. One readable table is enough to set socketsRead.
    for (const char* path : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        const auto table = root.read(path);
        if (table.status == FileStatus::read) {
            read = true;
            const auto listening = ProcNetTcpParser::listeningPorts(table.bytes);
            ports.insert(listening.begin(), listening.end());
        }
    }
    facts.socketsRead = read;
    // Port 22 stands only while sshd_config cannot be read; otherwise the parser's ports replace
    // the set instead of adding to it. With Port 2222 in the file, a listener on 22 does not count
    // as SSH.
    std::set<int> sshPorts{22};
    if (const auto config = root.read("/etc/ssh/sshd_config"); config.status == FileStatus::read) {
        sshPorts = SshdConfigParser::ports(config.bytes);
    }
    facts.sshListening = std::any_of(sshPorts.begin(), sshPorts.end(),
                                     [&](int port) { return ports.contains(port); });
    facts.rdpListening = ports.contains(rdpPort);
    // The set is sorted, so the search starts at the first port from 5900 up and needs to test
    // only the upper end. With 22, 5901 and 8080 it starts at 5901 and finds a match; with 22 and
    // 8080 it starts at 8080 and finds none.
    facts.vncListening = std::any_of(ports.lower_bound(firstVncPort), ports.end(),
                                     [](int port) { return port <= lastVncPort; });
}

// Looks for unattended-upgrade first, and dnf's file is not consulted once that program exists. An
// empty result means that the state could not be told, which differs from a result whose installs
// is false.
std::optional<AutomaticUpdates>
automaticUpdates(const System& system, const std::map<std::string, UnitState, std::less<>>& units) {
    const auto& root = system.root();
    if (root.exists(unattendedUpgradeProgram)) {
        // apt reads its parts in name order, then its main file; the last value wins.
        AptConfigParser::Options options;
        bool read = false;
        for (const auto& name : root.entries(aptPartsFolder).value_or(std::vector<std::string>{})) {
            if (!AptConfigParser::isReadName(name)) {
                continue;
            }
            const auto part = root.read(std::string(aptPartsFolder) + "/" + name);
            if (part.status == FileStatus::read) {
                AptConfigParser::apply(options, part.bytes);
                read = true;
            }
        }
        if (const auto main = root.read(aptMainFile); main.status == FileStatus::read) {
            AptConfigParser::apply(options, main.bytes);
            read = true;
        }
        // With no readable apt file, "off" would be a guess, so the answer stays open.
        if (!read) {
            return std::nullopt;
        }
        const auto setting = [&](std::string_view name) {
            const auto* value = AptConfigParser::find(options, name);
            return value != nullptr ? std::optional<std::string>(*value) : std::nullopt;
        };
        const auto enabled = setting("APT::Periodic::Enable");
        const auto interval = setting("APT::Periodic::Unattended-Upgrade");
        AutomaticUpdates updates{"unattended-upgrades", false, false, std::nullopt};
        // Three conditions must hold. A missing or unrecognised Enable counts as on, but a missing
        // Unattended-Upgrade interval counts as off, so an apt configuration that mentions neither
        // key gives false.
        updates.installs = AptConfigParser::truth(enabled.value_or("1")).value_or(true) &&
                           interval && AptConfigParser::periodicOn(*interval);
        // A restart is reported only when updates are installed at all; a missing or unrecognised
        // Automatic-Reboot counts as false.
        updates.reboots = updates.installs &&
                          AptConfigParser::truth(
                              setting("Unattended-Upgrade::Automatic-Reboot").value_or("false"))
                              .value_or(false);
        if (updates.reboots) {
            updates.rebootTime = setting("Unattended-Upgrade::Automatic-Reboot-Time");
        }
        return updates;
    }
    const auto conf = root.read(dnfAutomaticConf);
    if (conf.status == FileStatus::missing &&
        (root.exists("/usr/bin/apt-get") || root.exists("/usr/bin/dnf"))) {
        // A package tool without either helper installs nothing by itself.
        return AutomaticUpdates{"", false, false, std::nullopt};
    }
    // Covers a file that exists but could not be read, and a computer where neither apt-get nor
    // dnf was found at its usual path.
    if (conf.status != FileStatus::read) {
        return std::nullopt;
    }
    const auto entries = IniParser::read(conf.bytes);
    const auto* apply = IniParser::lastValue(entries, "commands", "apply_updates");
    const auto* reboot = IniParser::lastValue(entries, "commands", "reboot");
    // A unit that is not in `units` counts as off, so the caller must have asked unitStates for
    // both timer names used below. Only the state enabled counts as on.
    const auto timerOn = [&](std::string_view unit) {
        const auto found = units.find(unit);
        return found != units.end() && found->second == UnitState::enabled;
    };
    AutomaticUpdates updates{"dnf-automatic", false, false, std::nullopt};
    // dnf-automatic-install.timer installs whatever the file says; the plain timer only
    // when apply_updates is on.
    updates.installs = timerOn("dnf-automatic-install.timer") ||
                       (timerOn("dnf-automatic.timer") && apply != nullptr &&
                        AptConfigParser::truth(*apply).value_or(false));
    // The value must match one of these two words exactly; a missing key or any other word, such
    // as "never", means no restart.
    updates.reboots = updates.installs && reboot != nullptr &&
                      (*reboot == "when-changed" || *reboot == "when-needed");
    return updates;
}

// The flag file has three outcomes: missing sets false, a regular file sets true, and anything
// else leaves restartRequired as the caller passed it.
void readRestartRequired(const System& system, LinuxFacts& facts) {
    const auto& root = system.root();
    const auto flag = root.facts("/run/reboot-required").kind;
    if (flag == FileFacts::Kind::missing) {
        facts.restartRequired = false;
        return;
    }
    if (flag != FileFacts::Kind::file) {
        return; // could not be told
    }
    // Set before the package list is read, so an unreadable list costs only the names and not the
    // fact itself.
    facts.restartRequired = true;
    const auto packages = root.read("/run/reboot-required.pkgs", 1 << 20);
    if (packages.status != FileStatus::read) {
        return;
    }
    for (const auto line : lines(packages.bytes)) {
        const std::string name(fullyTrimmed(line));
        // Skips blank lines and names already present while keeping the order of first appearance:
        // linux-base, libc6, linux-base gives linux-base, libc6. Names already in `facts` count as
        // present too.
        if (!name.empty() && std::find(facts.restartPackages.begin(), facts.restartPackages.end(),
                                       name) == facts.restartPackages.end()) {
            facts.restartPackages.push_back(name);
        }
    }
}

std::string packageManager(const System& system) {
    auto file = system.root().read(osReleasePath);
    // The fallback path is tried only when the first file is missing. One that exists but cannot
    // be read leads to an empty text instead.
    if (file.status == FileStatus::missing) {
        file = system.root().read(osReleaseFallbackPath);
    }
    const auto release = readOSRelease(file.status == FileStatus::read ? file.bytes : "");
    if (release.isLike("debian") || release.isLike("ubuntu")) {
        return "apt";
    }
    if (release.isLike("fedora") || release.isLike("rhel") || release.isLike("centos")) {
        return "dnf";
    }
    return {};
}

std::string settingsProgram(const System& system) {
    // GNOME's program is tried first, so it wins where both are installed. The bare name is
    // returned, not the path that was tested.
    for (const char* program : {"gnome-control-center", "systemsettings"}) {
        if (system.isExecutableFile(std::string("/usr/bin/") + program)) {
            return program;
        }
    }
    return {};
}

} // namespace quellin::LinuxSources
