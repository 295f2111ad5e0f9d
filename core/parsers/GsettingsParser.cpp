/*
 * Unwraps single values printed as GVariant text, either a quoted string or a number with an
 * optional type in front.
 */
#include "core/parsers/GsettingsParser.h"

#include "core/base/Numbers.h"
#include "core/base/TextLines.h"

#include <array>

namespace quellin::GsettingsParser {

std::optional<std::string> text(std::string_view output) {
    const auto value = fullyTrimmed(output);
    // The length check keeps a lone quote from serving as both opening and closing mark.
    if (value.size() < 2 || (value.front() != '\'' && value.front() != '"') ||
        value.back() != value.front()) {
        return std::nullopt;
    }
    const auto inside = value.substr(1, value.size() - 2);
    std::string plain;
    for (std::size_t i = 0; i < inside.size(); ++i) {
        // The backslash goes and the next character is copied untested, so `'it\'s'` gives `it's`.
        if (inside[i] == '\\' && i + 1 < inside.size()) {
            plain.push_back(inside[++i]);
        } else if (inside[i] == value.front()) {
            return std::nullopt; // a quote inside is always escaped
        } else {
            plain.push_back(inside[i]);
        }
    }
    return plain;
}

std::optional<std::int64_t> number(std::string_view output) {
    auto value = fullyTrimmed(output);
    // The blank belongs to each prefix, so a type matches only as a whole word: `uint32 1200`
    // leaves `1200`.
    constexpr std::array<std::string_view, 8> types{"byte ",   "int16 ", "uint16 ", "int32 ",
                                                    "uint32 ", "int64 ", "uint64 ", "handle "};
    for (const auto type : types) {
        if (value.starts_with(type)) {
            value = whitespaceTrimmed(value.substr(type.size()));
            break;
        }
    }
    return signedNumber(value);
}

} // namespace quellin::GsettingsParser
