#pragma once

// How the home relay answered `tailscale ping`.

#include "core/model/Facts.h"

#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quellin::TailscalePingParser {

/// One "pong" line: straight from a host address, or through a relay server (or from an
/// endpoint that is not a plain address).
struct Reply {
    struct Direct {
        std::string host;
        bool operator==(const Direct&) const = default;
    };
    struct Relayed {
        bool operator==(const Relayed&) const = default;
    };

    std::variant<Relayed, Direct> value;

    static Reply direct(std::string host) { return {Direct{std::move(host)}}; }
    static Reply relayed() { return {Relayed{}}; }

    /// The host a direct reply came from, else null.
    const std::string* directHost() const {
        const auto* direct = std::get_if<Direct>(&value);
        return direct ? &direct->host : nullptr;
    }

    bool operator==(const Reply&) const = default;
};

/// The replies of the lines holding "pong from", in order. The endpoint is the text between
/// the first " via " and the last " in "; a bracketed IPv6 host or an IPv4 host before the
/// last ":" is direct, anything else relayed. Lines without both markers in that order
/// add nothing.
std::vector<Reply> replies(std::string_view output);

/// `local` as soon as a direct reply comes from one of `ownAddresses`, from an IPv4 address
/// inside one of `localNetworks` ("network/length"; malformed entries are skipped) or from
/// an IPv6 address whose 64-bit prefix is in `localIPv6Prefixes`; otherwise `elsewhere`
/// when any reply was direct, and `unconfirmed` when none was.
RelayPath path(const std::vector<Reply>& replies, const std::vector<std::string>& localNetworks,
               const std::set<std::string>& localIPv6Prefixes,
               const std::set<std::string>& ownAddresses);

} // namespace quellin::TailscalePingParser
