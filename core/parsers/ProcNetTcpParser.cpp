/*
 * Collects the ports of listening sockets that other machines could address, from the kernel's TCP
 * table. Each line is split into fields, filtered by state, and its local "address:port" field
 * decoded from hexadecimal; loopback addresses are then left out. The set merges ports that appear
 * on several addresses.
 */
#include "core/parsers/ProcNetTcpParser.h"

#include "core/base/Numbers.h"
#include "core/base/TextLines.h"

#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <vector>

namespace quellin::ProcNetTcpParser {

namespace {

constexpr std::string_view listening = "0A";

// The length limit comes first so that the cast to 32 bits cannot lose digits.
std::optional<std::uint32_t> hexWord(std::string_view text) {
    // One 32-bit word as the kernel prints it: at most eight hexadecimal digits.
    const auto value = text.size() <= 8 ? hexNumber(text) : std::nullopt;
    return value ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(*value)) : std::nullopt;
}

// The address bytes in network order: the kernel prints each 32-bit word as the number it
// holds in memory, so a little-endian machine shows each word's bytes reversed.
std::optional<std::vector<std::uint8_t>> addressBytes(std::string_view hex) {
    // Eight digits are an IPv4 address, 32 an IPv6 one. The result thus has 4 or 16 bytes, which
    // isLoopback relies on when it indexes.
    if (hex.size() != 8 && hex.size() != 32) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    for (std::size_t at = 0; at < hex.size(); at += 8) {
        const auto word = hexWord(hex.substr(at, 8));
        if (!word) {
            return std::nullopt;
        }
        for (int i = 0; i < 4; ++i) {
            // On a little-endian machine "0100007F" is read lowest byte first, giving 7F 00 00 01,
            // or 127.0.0.1. A big-endian one starts from the highest byte.
            const int shift = std::endian::native == std::endian::little ? 8 * i : 24 - 8 * i;
            bytes.push_back(static_cast<std::uint8_t>(*word >> shift));
        }
    }
    return bytes;
}

bool isLoopback(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() == 4) {
        return bytes[0] == 127;
    }
    // Both IPv6 forms of loopback begin with ten zero bytes, so anything else is ruled out here.
    bool zeroPrefix = true;
    for (std::size_t i = 0; i < 10; ++i) {
        zeroPrefix = zeroPrefix && bytes[i] == 0;
    }
    if (!zeroPrefix) {
        return false;
    }
    const bool mapped = bytes[10] == 0xFF && bytes[11] == 0xFF;
    if (mapped) {
        return bytes[12] == 127; // ::ffff:127.0.0.0/104
    }
    return bytes[10] == 0 && bytes[11] == 0 && bytes[12] == 0 && bytes[13] == 0 && bytes[14] == 0 &&
           bytes[15] == 1; // ::1
}

} // namespace

std::set<int> listeningPorts(std::string_view procNetTcp) {
    std::set<int> ports;
    for (const auto line : lines(procNetTcp)) {
        const auto fields = tokens(line);
        // The size check guards the indexing below. The column titles drop out here as well, since
        // their fourth word is not the state code.
        if (fields.size() < 4 || fields[3] != listening) {
            continue;
        }
        const auto local = fields[1];
        const auto colon = local.find(':');
        if (colon == std::string_view::npos) {
            continue;
        }
        const auto address = addressBytes(local.substr(0, colon));
        const auto port = hexWord(local.substr(colon + 1));
        if (!address || !port || *port == 0 || *port > 0xFFFF || isLoopback(*address)) {
            continue;
        }
        ports.insert(static_cast<int>(*port));
    }
    return ports;
}

} // namespace quellin::ProcNetTcpParser
