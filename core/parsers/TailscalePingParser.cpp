/*
 * Turns the text printed by `tailscale ping` into a verdict on the route to the peer. `replies`
 * cuts the endpoint out of each pong line and has `replyFrom` sort it into direct or relayed;
 * `path` then tests the direct hosts with `isLocal`. Nothing is kept between calls.
 */
#include "core/parsers/TailscalePingParser.h"

#include "core/base/IPv4.h"
#include "core/base/IPv6.h"
#include "core/base/TextLines.h"

#include <algorithm>

namespace quellin::TailscalePingParser {

namespace {

Reply replyFrom(std::string_view endpoint) {
    if (endpoint.starts_with('[')) {
        const auto close = endpoint.find(']');
        if (close == std::string_view::npos) {
            return Reply::relayed();
        }
        const auto host = endpoint.substr(1, close - 1);
        // `prefix64` serves only as a validity check here; the whole host is kept because
        // `isLocal` compares it with the own addresses before it derives the prefix.
        return IPv6::prefix64(host) ? Reply::direct(std::string(host)) : Reply::relayed();
    }
    const auto colon = endpoint.rfind(':');
    if (colon == std::string_view::npos) {
        return Reply::relayed();
    }
    const auto host = endpoint.substr(0, colon);
    return IPv4::parse(host) ? Reply::direct(std::string(host)) : Reply::relayed();
}

bool isLocal(const std::string& host, const std::vector<std::string>& localNetworks,
             const std::set<std::string>& localIPv6Prefixes,
             const std::set<std::string>& ownAddresses) {
    // This is an exact text match, so an own address in another spelling has to match through the
    // network or prefix tests below.
    if (ownAddresses.contains(host)) {
        return true;
    }
    if (const auto address = IPv4::parse(host)) {
        return std::any_of(
            localNetworks.begin(), localNetworks.end(),
            [&](const std::string& network) { return IPv4::routeContains(network, *address); });
    }
    const auto prefix = IPv6::prefix64(host);
    return prefix && localIPv6Prefixes.contains(*prefix);
}

} // namespace

std::vector<Reply> replies(std::string_view output) {
    static constexpr std::string_view via = " via ";
    static constexpr std::string_view in = " in ";
    std::vector<Reply> result;
    for (const auto line : lines(output)) {
        if (line.find("pong from") == std::string_view::npos) {
            continue;
        }
        const auto viaAt = line.find(via);
        const auto inAt = line.rfind(in);
        // The two markers can share a space: in " via in " at position 10, " via " ends at 15 but
        // " in " starts at 14. Without the last test the unsigned length below would wrap around.
        if (viaAt == std::string_view::npos || inAt == std::string_view::npos ||
            inAt < viaAt + via.size()) {
            continue;
        }
        const auto endpointStart = viaAt + via.size();
        result.push_back(replyFrom(line.substr(endpointStart, inAt - endpointStart)));
    }
    return result;
}

RelayPath path(const std::vector<Reply>& replies, const std::vector<std::string>& localNetworks,
               const std::set<std::string>& localIPv6Prefixes,
               const std::set<std::string>& ownAddresses) {
    bool sawDirect = false;
    for (const auto& reply : replies) {
        const auto* host = reply.directHost();
        if (host == nullptr) {
            continue;
        }
        if (isLocal(*host, localNetworks, localIPv6Prefixes, ownAddresses)) {
            return RelayPath::local;
        }
        // The search goes on, since a later reply may still be local; the order of replies does
        // not change the result.
        sawDirect = true;
    }
    return sawDirect ? RelayPath::elsewhere : RelayPath::unconfirmed;
}

} // namespace quellin::TailscalePingParser
