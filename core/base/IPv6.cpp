/*
 * Checks IPv6 text with `inet_pton` and writes the first eight of the sixteen bytes as
 * hexadecimal, so different spellings of one address give the same prefix.
 */
#include "core/base/IPv6.h"

#include <arpa/inet.h>
#include <array>

namespace quellin::IPv6 {

std::optional<std::string> prefix64(std::string_view text) {
    // Without a "%", `find` gives npos and `substr` keeps the whole text.
    text = text.substr(0, text.find('%'));
    // inet_pton stops at a NUL, which would let "fe80::1\0junk" through.
    if (text.find(':') == std::string_view::npos || text.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    // `inet_pton` needs a NUL-terminated string, which a view does not guarantee.
    const std::string address(text);
    std::array<unsigned char, 16> bytes{};
    if (inet_pton(AF_INET6, address.c_str(), bytes.data()) != 1) {
        return std::nullopt;
    }
    static constexpr char digits[] = "0123456789abcdef";
    std::string prefix;
    prefix.reserve(16);
    for (std::size_t i = 0; i < 8; ++i) {
        prefix += digits[bytes[i] >> 4];
        prefix += digits[bytes[i] & 0x0F];
    }
    return prefix;
}

} // namespace quellin::IPv6
