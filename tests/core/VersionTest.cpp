/*
 * Checks two ways of reading numbers from version text, both of which give nothing when the
 * leading number cannot be read or does not fit.
 */
#include "core/base/Version.h"

#include <gtest/gtest.h>
#include <string_view>
#include <vector>

using namespace quellin;

TEST(Version, MajorMinorTakesTheFirstTwoNumbers) {
    struct Case {
        std::string_view text;
        std::optional<Version::MajorMinor> expected;
    };
    // A missing or unreadable second number counts as 0, but a bad first one leaves no result.
    // 2147483648 is one more than a 32-bit int holds. "24.04" is read as decimal and gives 4.
    const std::vector<Case> cases{
        {"26.2", Version::MajorMinor{26, 2}},
        {"27", Version::MajorMinor{27, 0}},
        {"26.2.1", Version::MajorMinor{26, 2}},
        {"24.04", Version::MajorMinor{24, 4}},
        {"27.x", Version::MajorMinor{27, 0}},
        {"27.", Version::MajorMinor{27, 0}},
        {"2147483648.1", std::nullopt},
        {"-1.2", std::nullopt},
        {"beta", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Version::majorMinor(c.text), c.expected);
    }
}

TEST(Version, FirstNumberSkipsEmptyPieces) {
    struct Case {
        std::string_view text;
        std::optional<std::int64_t> expected;
    };
    // Empty pieces between dots are skipped, so "..5.1" gives 5. The first piece with text must be
    // digits throughout: "27a.1" gives nothing, neither 27 nor the 1 that follows.
    const std::vector<Case> cases{
        {"27.1", 27},          {".27", 27},
        {"..5.1", 5},          {"27a.1", std::nullopt},
        {"...", std::nullopt}, {"", std::nullopt},
        {"-3", std::nullopt},  {"99999999999999999999", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Version::firstNumber(c.text), c.expected);
    }
}
