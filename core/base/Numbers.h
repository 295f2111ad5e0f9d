#pragma once

// The one way numbers are read from tool output, files and arguments. Each reader takes the
// whole text: a sign, a blank or a stray letter anywhere gives nothing.

#include <cstdint>
#include <optional>
#include <string_view>

namespace quellin {

/// The value of a text made only of ASCII digits (at least one; leading zeros allowed).
/// Signs, blanks and values beyond 64 bits give nothing.
std::optional<std::uint64_t> wholeNumber(std::string_view text);

/// `wholeNumber` no greater than `max` (which must fit an int64): the form every bounded count,
/// port and minute value takes.
std::optional<std::int64_t> wholeNumber(std::string_view text, std::int64_t max);

/// An optional "+" or "-" followed by a whole number, within the range of 64 signed bits.
std::optional<std::int64_t> signedNumber(std::string_view text);

/// The value of a text made only of hexadecimal digits (either case, at least one; no "0x").
/// Values beyond 64 bits give nothing.
std::optional<std::uint64_t> hexNumber(std::string_view text);

/// A number as a person types it: optional sign, digits, fraction and exponent ("2", "0.5",
/// "1e3", "inf"), with "." as the decimal point whatever the locale. Blanks, trailing text and
/// NaN give nothing.
std::optional<double> decimalNumber(std::string_view text);

} // namespace quellin
