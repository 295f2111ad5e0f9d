// The home relay: the Tailscale peer that routes this Mac's own network, and whether it
// answers a ping from inside that network.

#include "core/base/IPv4.h"
#include "core/collect/Collector.h"
#include "core/parsers/TailscalePingParser.h"

#include <algorithm>

namespace quellin {

namespace {

// Four probes with a 2 s timeout each, plus the command's own start.
constexpr double pingSeconds = 12;
constexpr int pingAttempts = 2;

bool routesHome(const TailscaleRelay& relay,
                const std::vector<Collector::LocalInterface>& interfaces) {
    return std::any_of(relay.routes.begin(), relay.routes.end(), [&](const std::string& route) {
        return std::any_of(interfaces.begin(), interfaces.end(),
                           [&](const Collector::LocalInterface& interface) {
                               return IPv4::routeContains(route, interface.address);
                           });
    });
}

} // namespace

void Collector::readHomeRelay(const TailscaleStatus& status,
                              const std::vector<LocalInterface>& interfaces,
                              const std::vector<InterfaceAddress>& addresses, Facts& facts) const {
    std::vector<TailscaleRelay> homeRelays;
    for (auto& relay : TailscaleParser::relays(status)) {
        if (routesHome(relay, interfaces)) {
            homeRelays.push_back(std::move(relay));
        }
    }
    const auto found = std::find_if(homeRelays.begin(), homeRelays.end(),
                                    [](const TailscaleRelay& relay) { return relay.online; });
    facts.homeRelayFound = found != homeRelays.end();
    if (found == homeRelays.end()) {
        if (!homeRelays.empty()) {
            facts.homeRelayOfflineName = homeRelays.front().name;
        }
        return;
    }
    facts.homeRelayName = found->name;
    facts.homeRelayKeyExpiry = found->keyExpiry;

    const auto command = tailscaleCLI();
    if (!found->address || !command) {
        return;
    }
    HomeNetworks home;
    for (const auto& interface : interfaces) {
        if (auto network = IPv4::network(interface.address, interface.prefixLength)) {
            home.ipv4.push_back(std::move(*network));
        }
    }
    home.ipv6Prefixes = localIPv6Prefixes(addresses);
    home.ownAddresses = TailscaleParser::ownAddresses(status);
    facts.homeRelayPath = relayPath(*command, *found->address, home);
}

std::optional<RelayPath> Collector::relayPath(const std::string& command,
                                              const std::string& address,
                                              const HomeNetworks& home) const {
    if (const auto cached = m_caches.relayPath(address, m_clock())) {
        return cached;
    }
    std::optional<RelayPath> path;
    for (int attempt = 0; attempt < pingAttempts; ++attempt) {
        const auto ping = run(command, {"ping", "--c", "4", "--timeout", "2s", address},
                              pingSeconds, true, tailscaleEnvironment());
        if (!ping) {
            break;
        }
        path = TailscalePingParser::path(TailscalePingParser::replies(ping->output), home.ipv4,
                                         home.ipv6Prefixes, home.ownAddresses);
        // A first answer through Tailscale's relay servers often comes before the direct
        // connection is set up, so anything but a local answer earns a second try.
        if (path == RelayPath::local) {
            break;
        }
    }
    if (path) {
        m_caches.storeRelayPath(address, *path, m_clock());
    }
    return path;
}

} // namespace quellin
