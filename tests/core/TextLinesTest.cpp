#include "core/base/TextLines.h"

#include <gtest/gtest.h>

using namespace quellin;

TEST(TextLines, DecimalNumberTakesOnlyDigits) {
    struct Case {
        std::string_view text;
        std::optional<std::uint64_t> expected;
    };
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
        EXPECT_EQ(decimalNumber(c.text), c.expected);
    }
}

TEST(TextLines, AsciiLowercasedLeavesOtherBytes) {
    EXPECT_EQ(asciiLowercased("Action: RESTART"), "action: restart");
    EXPECT_EQ(asciiLowercased("ÄÖ Ü 再起動 Z"), "ÄÖ Ü 再起動 z");
    EXPECT_EQ(asciiLowercased(""), "");
}
