#include "core/platform/SimulatedSystem.h"

#include "core/Files.h"
#include "core/platform/HostSystem.h"

#include <cmath>
#include <limits>

namespace quellin {

namespace {

nlohmann::json readPlatformFile(const std::string& path) {
    const auto text = readWholeFile(path);
    if (!text) {
        return nlohmann::json::object();
    }
    auto json = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
    return json.is_object() ? json : nlohmann::json::object();
}

const nlohmann::json* member(const nlohmann::json& object, const char* key) {
    if (!object.is_object()) {
        return nullptr;
    }
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

std::optional<std::string> stringMember(const nlohmann::json& object, const char* key) {
    const auto* value = member(object, key);
    if (value == nullptr || !value->is_string()) {
        return std::nullopt;
    }
    return value->get<std::string>();
}

std::optional<std::int64_t> integerMember(const nlohmann::json& object, const char* key) {
    const auto* value = member(object, key);
    if (value == nullptr) {
        return std::nullopt;
    }
    // Unsigned first: nlohmann counts unsigned numbers as integers too.
    if (value->is_number_unsigned()) {
        const auto unsignedValue = value->get<std::uint64_t>();
        if (unsignedValue <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return static_cast<std::int64_t>(unsignedValue);
        }
        return std::nullopt;
    }
    if (value->is_number_integer()) {
        return value->get<std::int64_t>();
    }
    return std::nullopt;
}

} // namespace

SimulatedSystem::SimulatedSystem(std::string root)
    : m_root(std::move(root)), m_platform(readPlatformFile(m_root + "/platform.json")) {
    while (m_root.size() > 1 && m_root.back() == '/') {
        m_root.pop_back();
    }
}

std::string SimulatedSystem::inRoot(const std::string& path) const {
    return m_root + path;
}

std::string SimulatedSystem::userName() const {
    if (auto name = stringMember(m_platform, "userName")) {
        return *name;
    }
    return HostSystem{}.userName();
}

std::optional<PlistDictionary> SimulatedSystem::propertyList(const std::string& path) const {
    return readPropertyListFile(inRoot(path));
}

std::optional<NetworkPath> SimulatedSystem::networkPath(double /*waitSeconds*/) const {
    const auto* path = member(m_platform, "networkPath");
    if (path == nullptr || !path->is_object()) {
        return std::nullopt;
    }
    NetworkPath result;
    if (const auto* satisfied = member(*path, "satisfied"); satisfied != nullptr && satisfied->is_boolean()) {
        result.satisfied = satisfied->get<bool>();
    }
    if (const auto* interfaces = member(*path, "interfaces"); interfaces != nullptr && interfaces->is_array()) {
        for (const auto& interface : *interfaces) {
            const auto name = stringMember(interface, "name");
            const auto type = stringMember(interface, "type");
            if (!name) {
                continue;
            }
            result.interfaces.push_back({*name, parseInterfaceType(type.value_or("")).value_or(InterfaceType::other)});
        }
    }
    return result;
}

std::optional<std::vector<InterfaceAddress>> SimulatedSystem::interfaceAddresses() const {
    const auto* interfaces = member(m_platform, "interfaces");
    if (interfaces == nullptr || !interfaces->is_array()) {
        return std::nullopt;
    }
    std::vector<InterfaceAddress> addresses;
    for (const auto& interface : *interfaces) {
        auto name = stringMember(interface, "name");
        auto address = stringMember(interface, "address");
        if (!name || !address) {
            continue;
        }
        addresses.push_back({std::move(*name), std::move(*address), stringMember(interface, "netmask")});
    }
    return addresses;
}

std::optional<std::int64_t> SimulatedSystem::sysctlInteger(const std::string& name) const {
    const auto* values = member(m_platform, "sysctl");
    return values != nullptr ? integerMember(*values, name.c_str()) : std::nullopt;
}

std::optional<BootTime> SimulatedSystem::bootTime() const {
    const auto* value = member(m_platform, "bootTime");
    if (value == nullptr || !value->is_number()) {
        return std::nullopt;
    }
    const double seconds = value->get<double>();
    if (!std::isfinite(seconds) || std::abs(seconds) > 1e15) {
        return std::nullopt;
    }
    const double whole = std::floor(seconds);
    return BootTime{static_cast<std::int64_t>(whole), static_cast<std::int64_t>(std::llround((seconds - whole) * 1e6))};
}

OSVersion SimulatedSystem::osVersion() const {
    return osVersionFromSystemVersionPlist(propertyList(systemVersionPlistPath));
}

VolumeCapacity SimulatedSystem::startupVolumeCapacity() const {
    const auto* volume = member(m_platform, "volume");
    if (volume == nullptr) {
        return {};
    }
    return VolumeCapacity{integerMember(*volume, "availableForImportantUsage"), integerMember(*volume, "available")};
}

std::optional<std::string> SimulatedSystem::computerName() const {
    return stringMember(m_platform, "computerName");
}

bool SimulatedSystem::isExecutableFile(const std::string& path) const {
    return CommandRunner::isExecutableFile(inRoot(path));
}

std::optional<CommandRunner::ToolOutput> SimulatedSystem::run(const std::string& path, const std::vector<std::string>& arguments,
                                               bool includeStandardError,
                                               const std::map<std::string, std::string>& environment,
                                               double timeoutSeconds) const {
    return CommandRunner::run(inRoot(path), arguments, includeStandardError, environment, timeoutSeconds);
}

} // namespace quellin
