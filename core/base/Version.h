#pragma once

// Version texts as systems write them ("26.2", "27", "24.04", "26.2.1").

#include <cstdint>
#include <optional>
#include <string_view>

namespace quellin::Version {

/// The first two dotted numbers of a version.
struct MajorMinor {
    int major = 0;
    int minor = 0;
    bool operator==(const MajorMinor&) const = default;
};

/// "26.2" → 26.2, "27" → 27.0, "26.2.1" → 26.2; a minor that is not a whole number counts as
/// 0 ("27.x" → 27.0). Nothing when the text before the first dot is not a whole number that
/// fits an int.
std::optional<MajorMinor> majorMinor(std::string_view text);

/// The first dotted piece that is not empty, as a whole number that fits 64 signed bits:
/// ".27" → 27; "27a.1", "beta", "…" and "" give nothing.
std::optional<std::int64_t> firstNumber(std::string_view text);

} // namespace quellin::Version
