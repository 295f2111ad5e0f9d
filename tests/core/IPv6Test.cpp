/*
 * Checks how `IPv6::prefix64` turns an address into the hex of its first 64 bits, and which texts
 * it refuses.
 */
#include "core/base/IPv6.h"

#include <gtest/gtest.h>
#include <vector>

using namespace quellin;

TEST(IPv6, Prefix64IsTheFirstEightBytesInHex) {
    struct Case {
        std::string text;
        std::optional<std::string> expected;
    };
    // Groups are padded to four digits, so 2001:db8:1:2::5 gives 2001, 0db8, 0001 and 0002. A zone
    // after `%` is dropped, even an empty one. The row with a NUL passes its length, 16, because a
    // plain literal would end at the NUL.
    const std::vector<Case> cases{
        {"fe80::1%en0", "fe80000000000000"},
        {"2001:db8:1:2::5", "20010db800010002"},
        {"2001:DB8:ABCD:12::1", "20010db8abcd0012"},
        {"fd7a:115c:a1e0::6565:6667", "fd7a115ca1e00000"},
        {"::1", "0000000000000000"},
        {"::", "0000000000000000"},
        {"::ffff:192.168.1.1", "0000000000000000"},
        {"2001:db8::5%", "20010db800000000"},
        {"192.168.1.1", std::nullopt}, // no ":"
        {"2001:db8::5::1", std::nullopt},
        {"2001:db8::g", std::nullopt},
        {"[2001:db8::5]", std::nullopt},
        {"2001:db8::5:41641:1:2:3:4", std::nullopt},
        {" 2001:db8::5", std::nullopt},
        {std::string("2001:db8::5\0junk", 16), std::nullopt},
        {"%en0", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IPv6::prefix64(c.text), c.expected);
    }
}
