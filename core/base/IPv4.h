#pragma once

// IPv4 addresses as 32-bit integers, first octet in the most significant byte.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quellin::IPv4 {

/// Dotted-decimal text: exactly four "."-separated decimal numbers 0–255 (leading zeros
/// allowed, so "010.1.1.1" is 10.1.1.1). Anything else gives nothing.
std::optional<std::uint32_t> parse(std::string_view text);

/// Dotted-decimal text without leading zeros.
std::string text(std::uint32_t address);

/// A network in CIDR form; the host bits of `network` are kept as written.
struct Cidr {
    std::uint32_t network = 0;
    int length = 0; ///< 1–32
    bool operator==(const Cidr&) const = default;
};

/// "network/length" with exactly one "/": the network as `parse` reads it and a length of
/// 1–32 (leading zeros allowed); any other shape gives nothing.
std::optional<Cidr> parseCidr(std::string_view text);

/// "network/length" without leading zeros.
std::string text(const Cidr& cidr);

/// Whether the CIDR text ("network/length", empty pieces between slashes dropped) holds
/// `address`: the network must parse and the length be 1–32, else false. A length of 0
/// never matches.
bool subnet(std::string_view cidr, std::uint32_t address);

/// Like `subnet`, for entries that must have exactly one "/" with text on both sides (the
/// shape `parseCidr` takes) — routes and local networks; any other shape holds nothing.
bool routeContains(std::string_view cidr, std::uint32_t address);

/// "network/length" for the address with its host bits cleared, e.g. 192.168.1.20 and
/// 24 give "192.168.1.0/24"; nothing for a length outside 1–32.
std::optional<std::string> network(std::uint32_t address, int prefixLength);

/// The number of leading one bits of a netmask (a non-contiguous mask counts only those).
int prefixLength(std::uint32_t mask);

/// False for loopback (127.0.0.0/8), link-local (169.254.0.0/16) and the shared range
/// Tailscale addresses come from (100.64.0.0/10); true for every other address.
bool isLocalNetworkAddress(std::uint32_t address);

} // namespace quellin::IPv4
