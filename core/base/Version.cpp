/*
 * Reads numbers from the front of dotted version text, leaving number parsing and upper bounds to
 * wholeNumber. One reader needs a number before the first dot, while the other passes over empty
 * pieces.
 */
#include "core/base/Version.h"

#include "core/base/Numbers.h"

#include <limits>

namespace quellin::Version {

std::optional<MajorMinor> majorMinor(std::string_view text) {
    constexpr std::int64_t largest = std::numeric_limits<int>::max();
    const auto dot = text.find('.');
    // Without a dot, npos as the length takes the whole text.
    const auto major = wholeNumber(text.substr(0, dot), largest);
    if (!major) {
        return std::nullopt;
    }
    MajorMinor version{static_cast<int>(*major), 0};
    if (dot != std::string_view::npos) {
        const auto rest = text.substr(dot + 1);
        version.minor =
            static_cast<int>(wholeNumber(rest.substr(0, rest.find('.')), largest).value_or(0));
    }
    return version;
}

std::optional<std::int64_t> firstNumber(std::string_view text) {
    while (!text.empty()) {
        const auto dot = text.find('.');
        if (const auto piece = text.substr(0, dot); !piece.empty()) {
            // The first piece with content decides, even when it is no number: ".beta.5" gives
            // nothing, not 5.
            return wholeNumber(piece, std::numeric_limits<std::int64_t>::max());
        }
        if (dot == std::string_view::npos) {
            break;
        }
        text.remove_prefix(dot + 1);
    }
    return std::nullopt;
}

} // namespace quellin::Version
