/*
 * Answers questions about the machine from what the system itself offers: text under /proc and
 * /sys, the user database, environment variables and a few system calls. Two free functions pick a
 * single fact out of text they are given, so the methods read the file and the parsing needs no
 * live system. A reading that fails mostly comes back as an empty optional, while the user name
 * falls back to an empty string and the volume capacity to a default value. Running tools is
 * passed straight on to CommandRunner, and application bundles have no counterpart here.
 */
#include "core/platform/HostSystem.h"

#include "core/base/Files.h"
#include "core/base/Numbers.h"
#include "core/base/TextLines.h"

#include <arpa/inet.h>
#include <charconv>
#include <cstdlib>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace quellin {

namespace {

// Gives nothing for a null address or a family other than IPv4 and IPv6, which lets the caller
// drop link-layer entries.
std::optional<std::string> addressText(const sockaddr* address) {
    if (address == nullptr) {
        return std::nullopt;
    }
    char buffer[INET6_ADDRSTRLEN] = {};
    if (address->sa_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
        if (inet_ntop(AF_INET, &v4->sin_addr, buffer, sizeof buffer) != nullptr) {
            return std::string(buffer);
        }
    } else if (address->sa_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
        if (inet_ntop(AF_INET6, &v6->sin6_addr, buffer, sizeof buffer) != nullptr) {
            return std::string(buffer);
        }
    }
    return std::nullopt;
}

} // namespace

// Takes the first route in table order whose destination is all zeros and whose up bit is set;
// metrics are not compared. A row "eth0 00000000 0102A8C0 0003" has flags 3, and 3 & 1 is not
// zero, so the answer is "eth0".
std::optional<std::string> defaultRouteInterface(std::string_view procNetRoute) {
    constexpr unsigned routeUp = 0x1;
    bool header = true;
    for (const auto line : lines(procNetRoute)) {
        if (header) {
            header = false;
            continue;
        }
        const auto fields = tokens(line);
        // The length check comes first because the flags are read from the fourth field.
        if (fields.size() < 4 || fields[1] != "00000000") {
            continue;
        }
        const auto flags = hexNumber(fields[3]);
        if (flags && (*flags & routeUp) != 0) {
            return std::string(fields[0]);
        }
    }
    return std::nullopt;
}

std::optional<std::int64_t> bootTimeFromProcStat(std::string_view procStat) {
    for (const auto line : lines(procStat)) {
        const auto fields = tokens(line);
        if (fields.size() == 2 && fields[0] == "btime") {
            // A btime value that does not parse is passed over and the search goes on.
            if (const auto seconds = signedNumber(fields[1])) {
                return seconds;
            }
        }
    }
    return std::nullopt;
}

Platform HostSystem::platform() const {
#if defined(__APPLE__)
    return Platform::mac;
#else
    return Platform::linuxComputer;
#endif
}

std::string HostSystem::userName() const {
    // The entry lives in storage that later user database calls may overwrite, so the name is
    // copied out at once.
    if (const passwd* entry = getpwuid(geteuid()); entry != nullptr && entry->pw_name != nullptr) {
        return entry->pw_name;
    }
    const char* user = std::getenv("USER");
    return user != nullptr ? user : "";
}

std::optional<PlistDictionary> HostSystem::propertyList(const std::string& path) const {
    return readPropertyListFile(path);
}

std::optional<NetworkPath> HostSystem::networkPath(double /*waitSeconds*/) const {
    // The routing table answers at once, so there is nothing to wait for.
    const auto routes = readWholeFile("/proc/net/route");
    if (!routes) {
        return std::nullopt;
    }
    NetworkPath path;
    // A readable table without a default route still gives a path, one with no interfaces; only an
    // unreadable table gives nothing.
    if (const auto interface = defaultRouteInterface(*routes)) {
        path.satisfied = true;
        struct stat info {};
        // The kernel has this folder only for wireless interfaces. Everything else, a tunnel
        // included, is reported as wired.
        const bool wireless =
            ::stat(("/sys/class/net/" + *interface + "/wireless").c_str(), &info) == 0;
        path.interfaces.push_back(
            {*interface, wireless ? InterfaceType::wifi : InterfaceType::wiredEthernet});
    }
    return path;
}

std::optional<std::vector<InterfaceAddress>> HostSystem::interfaceAddresses() const {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        return std::nullopt;
    }
    std::vector<InterfaceAddress> addresses;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        const auto address = addressText(entry->ifa_addr);
        if (!address || entry->ifa_name == nullptr) {
            continue;
        }
        // An interface with several addresses gets one entry for each; a missing netmask leaves
        // that member empty.
        addresses.push_back({entry->ifa_name, *address, addressText(entry->ifa_netmask)});
    }
    freeifaddrs(list);
    return addresses;
}

// Answers a single name, with 1 on an aarch64 machine and 0 on others; every other name gives
// nothing.
std::optional<std::int64_t> HostSystem::sysctlInteger(const std::string& name) const {
    if (name == "hw.optional.arm64") {
        utsname machine{};
        if (uname(&machine) != 0) {
            return std::nullopt;
        }
        return std::string_view(machine.machine) == "aarch64" ? 1 : 0;
    }
    return std::nullopt;
}

std::optional<BootTime> HostSystem::bootTime() const {
    const auto stat = readWholeFile("/proc/stat");
    if (!stat) {
        return std::nullopt;
    }
    const auto seconds = bootTimeFromProcStat(*stat);
    if (!seconds) {
        return std::nullopt;
    }
    return BootTime{*seconds, 0};
}

OSVersion HostSystem::osVersion() const {
    return osVersionUnder(platform(), m_root);
}

VolumeCapacity HostSystem::startupVolumeCapacity() const {
    struct statvfs volume {};
    if (statvfs("/", &volume) != 0) {
        return {};
    }
    // Both factors are widened before multiplying: 2,000,000 blocks of 4096 bytes are
    // 8,192,000,000 bytes, more than 32 bits hold.
    const auto available =
        static_cast<std::int64_t>(volume.f_bavail) * static_cast<std::int64_t>(volume.f_frsize);
    return VolumeCapacity{available, available};
}

std::optional<std::string> HostSystem::computerName() const {
    // The last byte is kept out of the call's reach, so even a name cut short ends in NUL.
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') {
        return std::nullopt;
    }
    return std::string(name);
}

std::optional<std::string> HostSystem::userConfigFolder() const {
    // The XDG rule: a relative XDG_CONFIG_HOME is to be ignored.
    if (const char* config = std::getenv("XDG_CONFIG_HOME");
        config != nullptr && config[0] == '/') {
        return std::string(config);
    }
    const char* home = std::getenv("HOME");
    // An unset or relative HOME gives way to the user database, whose folder must pass the same
    // test below.
    if (home == nullptr || home[0] != '/') {
        const passwd* entry = getpwuid(geteuid());
        home = entry != nullptr ? entry->pw_dir : nullptr;
    }
    if (home == nullptr || home[0] != '/') {
        return std::nullopt;
    }
    return std::string(home) + "/.config";
}

bool HostSystem::isExecutableFile(const std::string& path) const {
    return CommandRunner::isExecutableFile(path);
}

std::optional<CommandRunner::ToolOutput>
HostSystem::run(const std::string& path, const std::vector<std::string>& arguments,
                bool includeStandardError, const std::map<std::string, std::string>& environment,
                double timeoutSeconds, std::size_t outputLimit) const {
    return CommandRunner::run(path, arguments, includeStandardError, environment, timeoutSeconds,
                              outputLimit);
}

std::optional<std::int32_t>
HostSystem::runForStatus(const std::string& path, const std::vector<std::string>& arguments,
                         const std::map<std::string, std::string>& environment,
                         double timeoutSeconds) const {
    return CommandRunner::runForStatus(path, arguments, environment, timeoutSeconds);
}

std::optional<std::string>
HostSystem::applicationPath(const std::string& /*bundleIdentifier*/) const {
    return std::nullopt;
}

std::optional<std::string> HostSystem::openApplication(const std::string& path) const {
    return path + ": there are no application bundles to open on this system";
}

} // namespace quellin
