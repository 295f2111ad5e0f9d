/*
 * Turns text into numbers and gives nothing unless the whole text is one in range. The unsigned
 * readers share a single digit loop that works in base 10 or 16; the bounded and the signed reader
 * check its result against their own limits, while fractions go through std::from_chars.
 */
#include "core/base/Numbers.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace quellin {

namespace {

std::optional<std::uint64_t> digitsInBase(std::string_view text, unsigned base) {
    if (text.empty()) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char c : text) {
        unsigned digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned>(c - '0');
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = static_cast<unsigned>(c - 'a' + 10);
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned>(c - 'A' + 10);
        } else {
            return std::nullopt;
        }
        // The test comes before the multiplication because unsigned arithmetic wraps silently.
        // 18446744073709551615 still passes, as (max - 5) / 10 equals the 1844674407370955161 read
        // so far; with a last digit of 6 the limit drops by one and the text is refused.
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / base) {
            return std::nullopt;
        }
        value = value * base + digit;
    }
    return value;
}

} // namespace

std::optional<std::uint64_t> wholeNumber(std::string_view text) {
    return digitsInBase(text, 10);
}

std::optional<std::int64_t> wholeNumber(std::string_view text, std::int64_t max) {
    const auto value = wholeNumber(text);
    // A negative `max` must be caught before the cast, which would turn -1 into the largest
    // unsigned value and let every number through.
    if (!value || max < 0 || *value > static_cast<std::uint64_t>(max)) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(*value);
}

std::optional<std::int64_t> signedNumber(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const auto magnitude = wholeNumber(text);
    constexpr auto largest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    // The negative side reaches one further: "-9223372036854775808" is read, the same digits with
    // "+" are not.
    if (!magnitude || *magnitude > largest + (negative ? 1 : 0)) {
        return std::nullopt;
    }
    if (negative) {
        // -2^63 has no positive counterpart, so the negation happens in unsigned arithmetic.
        return static_cast<std::int64_t>(0 - *magnitude);
    }
    return static_cast<std::int64_t>(*magnitude);
}

std::optional<std::uint64_t> hexNumber(std::string_view text) {
    return digitsInBase(text, 16);
}

std::optional<double> decimalNumber(std::string_view text) {
    // from_chars takes no "+" of its own; a second sign after it stays an error.
    if (text.starts_with('+') && text.size() > 1 && text[1] != '-') {
        text.remove_prefix(1);
    }
    // from_chars ignores the locale, so a program that has set one (as a GUI toolkit does)
    // still reads "0.5" as a half.
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars is content with a leading number, so without the comparison of `end` "2 GB" would
    // read as 2. "1e999" fails through the error code.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() ||
        std::isnan(value)) {
        return std::nullopt;
    }
    return value;
}

} // namespace quellin
