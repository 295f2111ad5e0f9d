#pragma once

#include "core/base/Time.h"

#include <optional>
#include <string>
#include <vector>

namespace quellin {

/// A Tailscale peer that carries IPv4 subnet routes other than a default route.
struct TailscaleRelay {
    std::string name;                   ///< display name of the peer
    bool online = false;                ///< the peer's "Online"
    std::vector<std::string> routes;    ///< IPv4 subnet routes, sorted ascending, no repeats
    std::optional<Time> keyExpiry;      ///< when the peer's node key expires
    std::optional<std::string> address; ///< the peer's first Tailscale IPv4 address

    bool operator==(const TailscaleRelay&) const = default;
};

} // namespace quellin
