/*
 * Checks the functions that turn text into numbers: whole, bounded, signed, hexadecimal and
 * decimal. They share one contract: the entire text must be a number that fits, or the result is
 * empty. Spaces are not trimmed and nothing is clamped.
 */
#include "core/base/Numbers.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <string_view>
#include <vector>

using namespace quellin;

TEST(Numbers, WholeNumberTakesOnlyDigits) {
    struct Case {
        std::string_view text;
        std::optional<std::uint64_t> expected;
    };
    // Leading zeros are fine and do not switch to octal. The largest 64-bit value passes, and one
    // more gives no value instead of wrapping to 0.
    const std::vector<Case> cases{
        {"0", 0},
        {"22", 22},
        {"007", 7},
        {"18446744073709551615", UINT64_MAX},
        {"18446744073709551616", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"+1", std::nullopt},
        {"-1", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1a", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(wholeNumber(c.text), c.expected);
    }
}

TEST(Numbers, BoundedWholeNumberStopsAtItsLimit) {
    struct Case {
        std::string_view text;
        std::int64_t max;
        std::optional<std::int64_t> expected;
    };
    // The limit itself is allowed, so 65535 passes with a limit of 65535 and 65536 does not. A
    // limit of 0 still lets "0" through.
    const std::vector<Case> cases{
        {"65535", 65535, 65535},
        {"65536", 65535, std::nullopt},
        {"0", 0, 0},
        {"9223372036854775807", INT64_MAX, INT64_MAX},
        {"9223372036854775808", INT64_MAX, std::nullopt},
        {"-1", 10, std::nullopt},
        {"", 10, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(wholeNumber(c.text, c.max), c.expected);
    }
}

TEST(Numbers, SignedNumberCoversTheWholeRange) {
    struct Case {
        std::string_view text;
        std::optional<std::int64_t> expected;
    };
    // The lowest value has no positive counterpart in 64 bits, so reading the digits as a signed
    // number and negating afterwards would lose it. One sign at most is taken, and it needs digits
    // behind it.
    const std::vector<Case> cases{
        {"0", 0},
        {"-5", -5},
        {"+5", 5},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775807", INT64_MAX},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775809", std::nullopt},
        {"-", std::nullopt},
        {"+-1", std::nullopt},
        {"--1", std::nullopt},
        {" 1", std::nullopt},
        {"1.5", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(signedNumber(c.text), c.expected);
    }
}

TEST(Numbers, HexNumberTakesBothCasesAndNoPrefix) {
    struct Case {
        std::string_view text;
        std::optional<std::uint64_t> expected;
    };
    // The digits are read in written order with no byte swap. Sixteen of them fill 64 bits; the
    // value with a seventeenth is refused.
    const std::vector<Case> cases{
        {"0003", 3},
        {"0A", 10},
        {"ff", 255},
        {"0100007F", 0x0100007F},
        {"FFFFFFFFFFFFFFFF", UINT64_MAX},
        {"10000000000000000", std::nullopt},
        {"0x10", std::nullopt},
        {"g", std::nullopt},
        {"", std::nullopt},
        {"-1", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(hexNumber(c.text), c.expected);
    }
}

TEST(Numbers, DecimalNumberReadsAsAPersonTypes) {
    struct Case {
        std::string_view text;
        std::optional<double> expected;
    };
    // Infinity is accepted, so a caller that needs a finite value must check for it. NaN gives no
    // value.
    const std::vector<Case> cases{
        {"2", 2.0},
        {"0.5", 0.5},
        {"+1.5", 1.5},
        {"-3", -3.0},
        {"1e3", 1000.0},
        {".25", 0.25},
        {"inf", std::numeric_limits<double>::infinity()},
        {"nan", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"+-1", std::nullopt},
        {" 2", std::nullopt},
        {"2 ", std::nullopt},
        {"2s", std::nullopt},
        {"0,5", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(decimalNumber(c.text), c.expected);
    }
}
