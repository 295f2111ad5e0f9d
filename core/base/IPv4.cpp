/*
 * Parses, prints and matches IPv4 addresses and CIDR networks as 32-bit integers. Both ways of
 * reading a CIDR text meet in `cidrOf`, which lets only lengths of 1–32 through; `samePrefix`
 * relies on that because it shifts by the length. Text that does not parse becomes an empty
 * optional, which `holds` turns into "no match".
 */
#include "core/base/IPv4.h"

#include "core/base/Numbers.h"
#include "core/base/TextLines.h"

#include <bit>

namespace quellin::IPv4 {

namespace {

// Whether the first `length` bits (1–32) of both addresses agree.
bool samePrefix(std::uint32_t network, int length, std::uint32_t address) {
    // Shifting a 32-bit value by 32 is undefined, so a length of 32 has its own case.
    const std::uint32_t hostBits = length == 32 ? 0 : 0xFFFFFFFFu >> length;
    return (network ^ address) <= hostBits;
}

// A network from its two sides; a length of 0 never matches, so it is not a network here.
std::optional<Cidr> cidrOf(std::string_view networkText, std::string_view lengthText) {
    const auto network = parse(networkText);
    const auto length = wholeNumber(lengthText, 32);
    if (!network || !length || *length < 1) {
        return std::nullopt;
    }
    return Cidr{*network, static_cast<int>(*length)};
}

bool holds(const std::optional<Cidr>& cidr, std::uint32_t address) {
    return cidr && samePrefix(cidr->network, cidr->length, address);
}

} // namespace

std::optional<std::uint32_t> parse(std::string_view text) {
    std::uint32_t address = 0;
    int pieces = 0;
    std::size_t start = 0;
    while (true) {
        const auto dot = text.find('.', start);
        // For the last piece `dot` is npos, which as a length takes the rest of the text.
        const auto piece = text.substr(start, dot == std::string_view::npos ? dot : dot - start);
        const auto byte = wholeNumber(piece, 255);
        if (!byte || ++pieces > 4) {
            return std::nullopt;
        }
        address = (address << 8) | static_cast<std::uint32_t>(*byte);
        if (dot == std::string_view::npos) {
            break;
        }
        start = dot + 1;
    }
    if (pieces != 4) {
        return std::nullopt;
    }
    return address;
}

std::string text(std::uint32_t address) {
    std::string result;
    for (int shift = 24; shift >= 0; shift -= 8) {
        if (shift != 24) {
            result += '.';
        }
        result += std::to_string((address >> shift) & 0xFFu);
    }
    return result;
}

std::optional<Cidr> parseCidr(std::string_view text) {
    const auto slash = text.find('/');
    if (slash == std::string_view::npos || text.find('/', slash + 1) != std::string_view::npos) {
        return std::nullopt;
    }
    // Empty sides fail, as neither parses.
    return cidrOf(text.substr(0, slash), text.substr(slash + 1));
}

std::string text(const Cidr& cidr) {
    return text(cidr.network) + "/" + std::to_string(cidr.length);
}

bool subnet(std::string_view cidr, std::uint32_t address) {
    const auto pieces = split(cidr, '/');
    return pieces.size() == 2 && holds(cidrOf(pieces[0], pieces[1]), address);
}

bool routeContains(std::string_view cidr, std::uint32_t address) {
    return holds(parseCidr(cidr), address);
}

std::optional<std::string> network(std::uint32_t address, int prefixLength) {
    if (prefixLength < 1 || prefixLength > 32) {
        return std::nullopt;
    }
    // A prefix length of 24 gives the mask 0xFFFFFF00; 32 is separate to avoid an undefined shift.
    const std::uint32_t mask = prefixLength == 32 ? 0xFFFFFFFFu : ~(0xFFFFFFFFu >> prefixLength);
    return text(address & mask) + "/" + std::to_string(prefixLength);
}

int prefixLength(std::uint32_t mask) {
    return std::countl_one(mask);
}

bool isLocalNetworkAddress(std::uint32_t address) {
    constexpr std::uint32_t loopback = 0x7F000000u;  // 127.0.0.0/8
    constexpr std::uint32_t linkLocal = 0xA9FE0000u; // 169.254.0.0/16
    constexpr std::uint32_t tailscale = 0x64400000u; // 100.64.0.0/10
    return !samePrefix(loopback, 8, address) && !samePrefix(linkLocal, 16, address) &&
           !samePrefix(tailscale, 10, address);
}

} // namespace quellin::IPv4
