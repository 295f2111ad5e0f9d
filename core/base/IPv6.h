#pragma once

// IPv6 addresses: the 64-bit network prefix of an address.

#include <optional>
#include <string>
#include <string_view>

namespace quellin::IPv6 {

/// The address's first 8 bytes as 16 lower-case hexadecimal digits, e.g. "fe80::1%en0"
/// gives "fe80000000000000". A zone index ("%…") is ignored; text without ":" or that is
/// not an IPv6 address gives nothing.
std::optional<std::string> prefix64(std::string_view text);

} // namespace quellin::IPv6
