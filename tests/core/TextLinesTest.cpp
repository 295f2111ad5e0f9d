/*
 * Checks that lowercasing changes only A to Z and leaves multi-byte UTF-8 characters intact.
 */
#include "core/base/TextLines.h"

#include <gtest/gtest.h>

using namespace quellin;

TEST(TextLines, AsciiLowercasedLeavesOtherBytes) {
    EXPECT_EQ(asciiLowercased("Action: RESTART"), "action: restart");
    EXPECT_EQ(asciiLowercased("ÄÖ Ü 再起動 Z"), "ÄÖ Ü 再起動 z");
    EXPECT_EQ(asciiLowercased(""), "");
}
