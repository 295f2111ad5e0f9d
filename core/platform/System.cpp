#include "core/platform/System.h"

#include "core/base/EnumText.h"
#include "core/base/Version.h"
#include "core/platform/HostSystem.h"
#include "core/platform/SimulatedSystem.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace quellin {

std::string_view rawValue(InterfaceType type) {
    switch (type) {
    case InterfaceType::wiredEthernet:
        return "wiredEthernet";
    case InterfaceType::wifi:
        return "wifi";
    case InterfaceType::cellular:
        return "cellular";
    case InterfaceType::loopback:
        return "loopback";
    case InterfaceType::other:
        return "other";
    }
    return "other";
}

std::optional<InterfaceType> parseInterfaceType(std::string_view raw) {
    return enumFromText(raw, std::array{InterfaceType::wiredEthernet, InterfaceType::wifi,
                                        InterfaceType::cellular, InterfaceType::loopback,
                                        InterfaceType::other});
}

OSVersion parseOSVersion(std::string_view productVersion) {
    const auto version = Version::majorMinor(productVersion);
    return version ? OSVersion{version->major, version->minor} : OSVersion{};
}

OSVersion osVersionFromSystemVersionPlist(const std::optional<PlistDictionary>& systemVersion) {
    if (!systemVersion) {
        return {};
    }
    const auto found = systemVersion->find("ProductVersion");
    if (found == systemVersion->end()) {
        return {};
    }
    const auto* text = found->second.as<std::string>();
    return text != nullptr ? parseOSVersion(*text) : OSVersion{};
}

std::optional<std::string> systemRootProblem() {
    const char* root = std::getenv(systemRootVariable);
    if (root == nullptr || root[0] == '\0') {
        return std::nullopt;
    }
    const int folder = ::open(root, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        return std::string(systemRootVariable) + " names no readable folder: " + root + " (" +
               std::strerror(errno) + ")";
    }
    ::close(folder);
    return std::nullopt;
}

std::unique_ptr<System> makeSystem() {
    if (const char* root = std::getenv(systemRootVariable); root != nullptr && root[0] != '\0') {
        return std::make_unique<SimulatedSystem>(root);
    }
    return std::make_unique<HostSystem>();
}

} // namespace quellin
