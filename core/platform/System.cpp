/*
 * Decides which computer the program asks about and holds the version and interface-name rules
 * that do not depend on that choice. One environment variable selects a simulated root. makeSystem
 * does not check that folder, so systemRootProblem has to be asked first if a bad root is to be
 * reported. For versions, the platform picks the file to read, and both kinds end in
 * parseOSVersion.
 */
#include "core/platform/System.h"

#include "core/base/EnumText.h"
#include "core/base/Product.h"
#include "core/base/Version.h"
#include "core/platform/HostSystem.h"
#include "core/platform/OSRelease.h"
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
    // Reached only by a value outside the enumeration. With no default label, compilers can warn
    // when a new enumerator lacks its case.
    return "other";
}

std::optional<InterfaceType> parseInterfaceType(std::string_view raw) {
    // The candidates are listed by hand, so a new interface type must be added here as well as in
    // rawValue.
    return enumFromText(raw, std::array{InterfaceType::wiredEthernet, InterfaceType::wifi,
                                        InterfaceType::cellular, InterfaceType::loopback,
                                        InterfaceType::other});
}

OSVersion parseOSVersion(std::string_view productVersion) {
    const auto version = Version::majorMinor(productVersion);
    return version ? OSVersion{version->major, version->minor, std::nullopt} : OSVersion{};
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

Platform platformUnder(const SystemRoot& root) {
    // A root with both files, or with neither, counts as a Mac.
    return root.exists(osReleasePath) && !root.exists(systemVersionPlistPath)
               ? Platform::linuxComputer
               : Platform::mac;
}

OSVersion osVersionUnder(Platform platform, const SystemRoot& root) {
    switch (platform) {
    case Platform::mac:
        return osVersionFromSystemVersionPlist(
            readPropertyListFile(root.locate(systemVersionPlistPath)));
    case Platform::linuxComputer:
        break;
    }
    auto file = root.read(osReleasePath);
    // Only a missing file leads to the fallback. One that exists but cannot be read leaves the
    // defaults.
    if (file.status == FileStatus::missing) {
        file = root.read(osReleaseFallbackPath);
    }
    // Without the file, os-release's own defaults name the system "Linux".
    const auto release = readOSRelease(file.status == FileStatus::read ? file.bytes : "");
    // A rolling system without VERSION_ID keeps 0.0 but still gets its name, and versionLine goes
    // by the name alone.
    auto version = release.versionId ? parseOSVersion(*release.versionId) : OSVersion{};
    version.linuxName = release.shownName();
    return version;
}

std::string versionLine(const OSVersion& os, Lang lang) {
    return os.linuxName ? VerifiedOn::runningOn(*os.linuxName, lang)
                        : VerifiedOn::line(os.major, os.minor, lang);
}

std::optional<std::string> systemRootProblem() {
    const char* root = std::getenv(systemRootVariable);
    if (root == nullptr || root[0] == '\0') {
        return std::nullopt;
    }
    // Opening the folder tests everything at once: O_DIRECTORY refuses a plain file, and O_RDONLY
    // needs read permission. O_CLOEXEC keeps the descriptor from programs started meanwhile.
    const int folder = ::open(root, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        return std::string(systemRootVariable) + " names no readable folder: " + root + " (" +
               std::strerror(errno) + ")";
    }
    ::close(folder);
    return std::nullopt;
}

std::unique_ptr<System> makeSystem() {
    // This test must match the one in systemRootProblem, or a root could be used without having
    // been checked.
    if (const char* root = std::getenv(systemRootVariable); root != nullptr && root[0] != '\0') {
        return std::make_unique<SimulatedSystem>(root);
    }
    return std::make_unique<HostSystem>();
}

} // namespace quellin
