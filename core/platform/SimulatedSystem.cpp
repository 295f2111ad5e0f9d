#include "core/platform/SimulatedSystem.h"

#include "core/base/Files.h"
#include "core/platform/HostSystem.h"

namespace quellin {

SimulatedSystem::SimulatedSystem(std::string root)
    : m_root(std::move(root)),
      m_platform(readSimulatedPlatform(readWholeFile(m_root + "/platform.json").value_or(""))) {
    while (m_root.size() > 1 && m_root.back() == '/') {
        m_root.pop_back();
    }
}

std::string SimulatedSystem::inRoot(const std::string& path) const {
    return m_root + path;
}

std::string SimulatedSystem::userName() const {
    return m_platform.userName ? *m_platform.userName : HostSystem{}.userName();
}

std::optional<PlistDictionary> SimulatedSystem::propertyList(const std::string& path) const {
    return readPropertyListFile(inRoot(path));
}

std::optional<NetworkPath> SimulatedSystem::networkPath(double /*waitSeconds*/) const {
    return m_platform.networkPath;
}

std::optional<std::vector<InterfaceAddress>> SimulatedSystem::interfaceAddresses() const {
    return m_platform.interfaces;
}

std::optional<std::int64_t> SimulatedSystem::sysctlInteger(const std::string& name) const {
    const auto found = m_platform.sysctl.find(name);
    return found != m_platform.sysctl.end() ? std::optional<std::int64_t>(found->second)
                                            : std::nullopt;
}

std::optional<BootTime> SimulatedSystem::bootTime() const {
    return m_platform.bootTime;
}

OSVersion SimulatedSystem::osVersion() const {
    return osVersionFromSystemVersionPlist(propertyList(systemVersionPlistPath));
}

VolumeCapacity SimulatedSystem::startupVolumeCapacity() const {
    return m_platform.volume;
}

std::optional<std::string> SimulatedSystem::computerName() const {
    return m_platform.computerName;
}

bool SimulatedSystem::isExecutableFile(const std::string& path) const {
    return CommandRunner::isExecutableFile(inRoot(path));
}

std::optional<CommandRunner::ToolOutput>
SimulatedSystem::run(const std::string& path, const std::vector<std::string>& arguments,
                     bool includeStandardError,
                     const std::map<std::string, std::string>& environment, double timeoutSeconds,
                     std::size_t outputLimit) const {
    return CommandRunner::run(inRoot(path), arguments, includeStandardError, environment,
                              timeoutSeconds, outputLimit);
}

} // namespace quellin
