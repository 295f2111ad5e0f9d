// The collection on a Linux computer: the shared sources (network, addresses, Tailscale and
// the home relay, disk, boot time, identity) read as on a Mac, the rest from Linux's own.

#include "core/collect/Collector.h"
#include "core/collect/LinuxSources.h"
#include "core/parsers/ProcessListParser.h"

namespace quellin {

namespace {

// The units whose start at boot the checks read: the ways in, Tailscale, sleep and the
// timers of dnf-automatic.
const std::vector<std::string> bootUnits{"ssh.service",         "ssh.socket",
                                         "sshd.service",        "tailscaled.service",
                                         "xrdp.service",        "sleep.target",
                                         "suspend.target",      "hibernate.target",
                                         "dnf-automatic.timer", "dnf-automatic-install.timer"};

bool masked(const LinuxFacts& facts, std::string_view unit) {
    const auto found = facts.units.find(unit);
    return found != facts.units.end() && found->second == UnitState::masked;
}

} // namespace

Collector::TailscaleReading
Collector::readLinuxTailscale(const std::optional<std::string>& processes) const {
    const auto command = tailscaleCLI();
    if (!command) {
        return {TailscaleState::notInstalled(), std::nullopt};
    }
    // Without the daemon the command only says it cannot reach it; the process table then
    // tells a stopped daemon from one whose state is unreadable.
    return askTailscale(*command,
                        processes ? std::optional<std::string_view>(*processes) : std::nullopt);
}

Collector::Collection Collector::linuxSnapshot() const {
    Collection result;
    Facts& facts = result.facts;
    LinuxFacts linuxFacts;
    const std::string user = m_system.userName();
    const auto version = m_system.osVersion();
    facts.osMajor = version.major;
    facts.osMinor = version.minor;
    linuxFacts.systemName = version.linuxName.value_or("Linux");
    linuxFacts.packageManager = LinuxSources::packageManager(m_system);

    const auto processes = LinuxSources::processNames(m_system);
    linuxFacts.units = LinuxSources::unitStates(m_system, bootUnits);

    // Sleep: masked targets stop every sleep; otherwise the soonest idle action decides.
    facts.sleepDisabled =
        masked(linuxFacts, "sleep.target") ||
        (masked(linuxFacts, "suspend.target") && masked(linuxFacts, "hibernate.target"));
    const auto logind = LinuxSources::logindSettings(m_system);
    const auto idle = LinuxSources::idleSleep(m_system, logind);
    facts.acSleepMinutes = idle.minutes;
    linuxFacts.sleepSource = idle.source;
    linuxFacts.sleepSourcesRead = idle.read;
    linuxFacts.idleActionIsDefault = idle.idleActionIsDefault;
    facts.hasBattery = LinuxSources::hasBattery(m_system);
    if (facts.hasBattery) {
        auto [action, source] = LinuxSources::lidAction(m_system, logind);
        linuxFacts.lidAction = std::move(action);
        linuxFacts.lidActionSource = std::move(source);
    }

    const auto network = readNetworkPath();
    facts.networkUp = network.up;
    facts.wiredNetwork = network.wired;
    const auto addresses = m_system.interfaceAddresses().value_or(std::vector<InterfaceAddress>{});
    const auto interfaces = localInterfaces(addresses, network.interfaceName);

    auto tailscale = readLinuxTailscale(processes);
    facts.tailscale = std::move(tailscale.state);
    if (tailscale.status) {
        readHomeRelay(*tailscale.status, interfaces, addresses, facts);
    }

    LinuxSources::readListeningSockets(m_system, linuxFacts);
    if (processes) {
        facts.remoteApps = ProcessListParser::linuxRemoteApps(*processes);
    }

    linuxFacts.rootEncryption = LinuxSources::rootEncryption(m_system);
    linuxFacts.bootSSH = LinuxSources::bootSSH(m_system);
    linuxFacts.bootImageBuilder = LinuxSources::bootImageBuilder(m_system);
    linuxFacts.promptNetwork = LinuxSources::promptNetwork(m_system);
    linuxFacts.automaticUpdates = LinuxSources::automaticUpdates(m_system, linuxFacts.units);
    LinuxSources::readRestartRequired(m_system, linuxFacts);
    linuxFacts.settingsProgram = LinuxSources::settingsProgram(m_system);

    facts.diskFreeBytes = diskFreeBytes();
    facts.bootedAt = bootedAt();
    facts.linuxFacts = std::move(linuxFacts);
    fillIdentity(user, interfaces, result);
    return result;
}

} // namespace quellin
