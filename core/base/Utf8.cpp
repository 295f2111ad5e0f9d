#include "core/base/Utf8.h"

#include <cstddef>
#include <cstdint>
#include <simdjson.h>

namespace quellin {

namespace {

constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";

struct LeadByte {
    std::size_t continuationBytes; // 0 for ASCII and for bytes that cannot start a sequence
    std::uint8_t lowestSecond;     // the narrower range of the byte after the lead rules out
    std::uint8_t highestSecond;    // overlong forms, surrogates and values past U+10FFFF
    bool valid;
};

LeadByte classify(std::uint8_t byte) {
    if (byte < 0x80)
        return {0, 0, 0, true};
    if (byte >= 0xC2 && byte <= 0xDF)
        return {1, 0x80, 0xBF, true};
    if (byte == 0xE0)
        return {2, 0xA0, 0xBF, true};
    if (byte == 0xED)
        return {2, 0x80, 0x9F, true};
    if (byte >= 0xE1 && byte <= 0xEF)
        return {2, 0x80, 0xBF, true};
    if (byte == 0xF0)
        return {3, 0x90, 0xBF, true};
    if (byte >= 0xF1 && byte <= 0xF3)
        return {3, 0x80, 0xBF, true};
    if (byte == 0xF4)
        return {3, 0x80, 0x8F, true};
    return {0, 0, 0, false};
}

} // namespace

bool isWellFormedUtf8(std::string_view bytes) {
    // The vectorised check runs at gigabytes a second; a byte-by-byte walk over a large
    // Tailscale status costs more than reading it.
    return simdjson::validate_utf8(bytes.data(), bytes.size());
}

std::string decodeUtf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    std::size_t index = 0;
    std::size_t validFrom = 0; // start of the run of well-formed bytes not yet copied
    const auto flushValid = [&](std::size_t end) {
        text.append(bytes.substr(validFrom, end - validFrom));
    };
    while (index < bytes.size()) {
        const auto lead = static_cast<std::uint8_t>(bytes[index]);
        if (lead < 0x80) {
            ++index;
            continue;
        }
        const auto kind = classify(lead);
        std::size_t length = 1;
        bool complete = kind.valid;
        for (std::size_t k = 1; complete && k <= kind.continuationBytes; ++k) {
            if (index + k >= bytes.size()) {
                complete = false;
                break;
            }
            const auto next = static_cast<std::uint8_t>(bytes[index + k]);
            const auto low = k == 1 ? kind.lowestSecond : std::uint8_t{0x80};
            const auto high = k == 1 ? kind.highestSecond : std::uint8_t{0xBF};
            if (next < low || next > high) {
                complete = false;
                break;
            }
            ++length;
        }
        if (complete) {
            index += length;
            continue;
        }
        // The maximal subpart ends before the first byte that does not fit; that byte is
        // looked at again as the possible start of the next character.
        flushValid(index);
        text.append(replacementCharacter);
        index += length;
        validFrom = index;
    }
    flushValid(index);
    return text;
}

} // namespace quellin
