#pragma once

// Reading an enumeration back from its raw value, the one way every `parseX` does it.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace quellin {

/// The value among `values` whose `rawValue` (found by argument-dependent lookup) is exactly
/// `raw`, compared byte for byte; nothing when none is.
template <typename Enum, std::size_t N>
std::optional<Enum> enumFromText(std::string_view raw, const std::array<Enum, N>& values) {
    for (const Enum value : values) {
        if (rawValue(value) == raw) {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace quellin
