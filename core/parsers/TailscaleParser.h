#pragma once

// Reading `tailscale status --json`. The text is read once into a TailscaleStatus, a small
// value that keeps only what the product uses; the reads below all take that value.

#include "core/base/Time.h"
#include "core/model/Facts.h"
#include "core/model/TailscaleRelay.h"

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quellin {

/// What one status JSON says, reduced to the fields the product reads. Fields missing from
/// the JSON, or of another type than expected, hold their defaults.
struct TailscaleStatus {
    std::optional<std::string> backendState; ///< top-level "BackendState" when it is text
    bool selfOnline = false;                 ///< Self's "Online"
    std::optional<Time> selfKeyExpiry;       ///< Self's "KeyExpiry", read with `keyExpiry`
    std::vector<std::string> selfAddrs;      ///< Self's "Addrs", endpoints as listed
    std::vector<std::string> health;         ///< top-level "Health"
    std::vector<TailscaleRelay> relays;      ///< the peers that are relays, already sorted

    bool operator==(const TailscaleStatus&) const = default;
};

namespace TailscaleParser {

/// Reads the status JSON in one pass, however many peers it lists. Nothing when it is not
/// JSON anywhere (values of no use are checked as they are passed over), is truncated, has
/// text after the value, nests deeper than `StrictJson::maxDepth`, or its top level is not
/// an object. A list holding
/// anything but text counts as missing. A peer is a relay when its "PrimaryRoutes", and the
/// "AllowedIPs" other than its own addresses (each of "TailscaleIPs" with "/32" or "/128"), hold an
/// IPv4 prefix other than a default route.
std::optional<TailscaleStatus> read(std::string_view json);

/// The most output of `tailscale status --json` that is read. A realistic status takes about
/// 1.56 kB a peer (bench/StatusGenerator.py: 156 MB for 100,000 peers), so this holds
/// 100,000 peers with room to spare (about 170,000); every other tool keeps the runner's
/// usual limit.
inline constexpr std::size_t statusOutputLimit = std::size_t{256} << 20;

/// Spare bytes after the text that let `read` work on it where it lies.
inline constexpr std::size_t readPadding = 64;

/// The same as `read(json)` for a text whose buffer has `capacity` readable bytes from its
/// start, such as a std::string's capacity(). With at least `readPadding` bytes to spare
/// the text is read in place; otherwise (including a capacity below json.size()) it is
/// copied first, as `read(json)` does.
std::optional<TailscaleStatus> read(std::string_view json, std::size_t capacity);

/// Tailscale's state when the status has a text "BackendState", else nothing.
std::optional<TailscaleState> parse(const TailscaleStatus& status);

/// The relays, sorted by name, then by first route.
std::vector<TailscaleRelay> relays(const TailscaleStatus& status);

/// This node's own endpoint hosts without their ports: IPv4 hosts that `IPv4::parse`
/// accepts and bracketed IPv6 hosts that `IPv6::prefix64` accepts.
std::set<std::string> ownAddresses(const TailscaleStatus& status);

/// The routes of the online relays, all together (a route two relays serve appears twice),
/// sorted.
std::vector<std::string> relayedSubnets(const TailscaleStatus& status);

/// A "KeyExpiry" time: RFC 3339 with date and time joined by "T" and a "Z" or ±hh:mm zone.
/// Fractional seconds are dropped; a fraction with no zone after it is taken as UTC. A time
/// beyond what a Time holds gives the earliest or latest whole second that reads back as
/// itself. Anything else gives nothing.
std::optional<Time> keyExpiry(std::string_view text);

} // namespace TailscaleParser

} // namespace quellin
