// This Mac's place on its networks: the path in use and the addresses of its interfaces.

#include "core/base/IPv4.h"
#include "core/base/IPv6.h"
#include "core/collect/Collector.h"

#include <algorithm>
#include <arpa/inet.h>
#include <array>

namespace quellin {

namespace {

// The longest wait for the first network path.
constexpr double networkPathWaitSeconds = 1.5;

// The 16 bytes of an IPv6 address text (a zone index after "%" ignored), or nothing.
std::optional<std::array<unsigned char, 16>> ipv6Bytes(std::string_view text) {
    // Without a "%" find gives npos and substr keeps the whole text; "fe80::1%en0" becomes
    // "fe80::1". The zone has to go because inet_pton is given a plain address.
    text = text.substr(0, text.find('%'));
    // The colon test turns IPv4 texts away early. The NUL test matters because c_str() would end
    // at that byte, and inet_pton would then accept the front part of a longer text.
    if (text.find(':') == std::string_view::npos || text.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    std::array<unsigned char, 16> bytes{};
    if (inet_pton(AF_INET6, std::string(text).c_str(), bytes.data()) != 1) {
        return std::nullopt;
    }
    return bytes;
}

bool isLoopback(const std::array<unsigned char, 16>& bytes) {
    // Matches ::1 alone: the first fifteen bytes are 0 and the last is 1.
    return std::all_of(bytes.begin(), bytes.end() - 1,
                       [](unsigned char byte) { return byte == 0; }) &&
           bytes.back() == 1;
}

bool isLinkLocal(const std::array<unsigned char, 16>& bytes) {
    // Tests the ten leading bits of fe80::/10. A second byte of 0xBF masked with 0xC0 gives 0x80
    // and matches, while 0xC0 stays 0xC0 and does not.
    return bytes[0] == 0xFE && (bytes[1] & 0xC0) == 0x80;
}

// fd7a:115c:a1e0::/48, where Tailscale numbers its nodes.
bool isTailscaleRange(const std::array<unsigned char, 16>& bytes) {
    constexpr std::array<unsigned char, 6> range{0xFD, 0x7A, 0x11, 0x5C, 0xA1, 0xE0};
    return std::equal(range.begin(), range.end(), bytes.begin());
}

} // namespace

Collector::NetworkReading Collector::readNetworkPath() const {
    const auto path = m_system.networkPath(networkPathWaitSeconds);
    if (!path) {
        return {};
    }
    NetworkReading reading;
    reading.up = path->satisfied;
    // Takes the first wired or Wi-Fi interface in the path's own order and passes over other
    // types. When there is none, the name and the wired flag keep their defaults, though `up` is
    // already set.
    const auto inUse = std::find_if(path->interfaces.begin(), path->interfaces.end(),
                                    [](const PathInterface& interface) {
                                        return interface.type == InterfaceType::wiredEthernet ||
                                               interface.type == InterfaceType::wifi;
                                    });
    if (inUse != path->interfaces.end()) {
        reading.wired = inUse->type == InterfaceType::wiredEthernet;
        reading.interfaceName = inUse->name;
    }
    return reading;
}

std::vector<Collector::LocalInterface>
Collector::localInterfaces(const std::vector<InterfaceAddress>& addresses,
                           const std::optional<std::string>& preferredName) {
    std::vector<LocalInterface> interfaces;
    for (const auto& entry : addresses) {
        const auto address = IPv4::parse(entry.address);
        if (!address || !IPv4::isLocalNetworkAddress(*address)) {
            continue;
        }
        const auto mask = entry.netmask ? IPv4::parse(*entry.netmask) : std::nullopt;
        // A missing or unparsable netmask is recorded as prefix length 0 and does not drop the
        // interface.
        interfaces.push_back({entry.name, *address, mask ? IPv4::prefixLength(*mask) : 0});
    }
    if (preferredName) {
        // Moves the preferred interface's entries to the front without dropping any or reordering
        // the rest: en0, en1, en2 with en1 preferred gives en1, en0, en2. If no name matches, the
        // order stays as it was.
        std::stable_partition(
            interfaces.begin(), interfaces.end(),
            [&](const LocalInterface& interface) { return interface.name == *preferredName; });
    }
    return interfaces;
}

// Several addresses of one interface often share a /64, and the set keeps each prefix once. Texts
// that are not IPv6 are skipped, so the mixed list given to localInterfaces can be passed here
// too.
std::set<std::string> Collector::localIPv6Prefixes(const std::vector<InterfaceAddress>& addresses) {
    std::set<std::string> prefixes;
    for (const auto& entry : addresses) {
        const auto bytes = ipv6Bytes(entry.address);
        if (!bytes || isLoopback(*bytes) || isLinkLocal(*bytes) || isTailscaleRange(*bytes)) {
            continue;
        }
        if (auto prefix = IPv6::prefix64(entry.address)) {
            prefixes.insert(std::move(*prefix));
        }
    }
    return prefixes;
}

} // namespace quellin
