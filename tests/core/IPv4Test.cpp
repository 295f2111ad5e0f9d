/*
 * Pins down the text handling and bit arithmetic of `IPv4`, which holds an address as a
 * `std::uint32_t` with the first written byte in the top bits. Most tests walk a table and name
 * the failing row through `SCOPED_TRACE`, so one bad row does not hide the rest. Several get their
 * address by dereferencing `IPv4::parse`, so a break in parsing shows up in them as well. Prefix
 * lengths outside 1 to 32 are refused throughout: with `false` where a match is asked for, with
 * `std::nullopt` where a value is returned.
 */
#include "core/base/IPv4.h"

#include <gtest/gtest.h>
#include <vector>

using namespace quellin;

TEST(IPv4, ParseAcceptsFourDecimalBytes) {
    struct Case {
        std::string_view text;
        std::optional<std::uint32_t> expected;
    };
    // 192, 168, 1 and 20 are C0, A8, 01 and 14 in hex, hence 0xC0A80114. The refused rows cover
    // what a lenient number reader would let through: signs, a trailing space, a hex prefix, and a
    // byte with far too many digits, which has to fail and not wrap around into range.
    const std::vector<Case> cases{
        {"192.168.1.20", 0xC0A80114u},
        {"0.0.0.0", 0u},
        {"255.255.255.255", 0xFFFFFFFFu},
        {"010.1.1.1", 0x0A010101u}, // leading zeros are decimal, not octal
        {"000000001.2.3.4", 0x01020304u},
        {"1.2.3", std::nullopt},
        {"1.2.3.4.5", std::nullopt},
        {"1..3.4", std::nullopt},
        {"256.1.1.1", std::nullopt},
        {"1.2.3.4.", std::nullopt},
        {".1.2.3", std::nullopt},
        {"1.2.3.-4", std::nullopt},
        {"+1.2.3.4", std::nullopt},
        {"1.2.3.4 ", std::nullopt},
        {"0x1.2.3.4", std::nullopt},
        {"1.2.3.99999999999999999999999", std::nullopt},
        {"fe80::1", std::nullopt},
        {"", std::nullopt},
        {"....", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IPv4::parse(c.text), c.expected);
    }
}

TEST(IPv4, TextIsDottedDecimalAndRoundTrips) {
    EXPECT_EQ(IPv4::text(0xC0A80114u), "192.168.1.20");
    EXPECT_EQ(IPv4::text(0u), "0.0.0.0");
    EXPECT_EQ(IPv4::text(0xFFFFFFFFu), "255.255.255.255");
    // The round trip keeps the value and not the spelling, since leading zeros are lost once the
    // address is an integer.
    EXPECT_EQ(IPv4::text(*IPv4::parse("010.001.000.009")), "10.1.0.9");
}

TEST(IPv4, SubnetComparesTheFirstLengthBits) {
    const auto address = *IPv4::parse("192.168.1.20");
    struct Case {
        std::string_view cidr;
        bool expected;
    };
    // The last byte, 20, is 00010100 in binary. A /29 leaves three host bits, so the block from 16
    // takes it in and the block from 24 does not. With /1 only the top bit counts: 192 has it set,
    // as 128 does and 0 does not.
    const std::vector<Case> cases{
        {"192.168.1.0/24", true},
        {"192.168.0.0/16", true},
        {"192.168.2.0/24", false},
        {"192.168.1.20/32", true},
        {"192.168.1.21/32", false},
        {"192.168.1.16/29", true}, // .16–.23
        {"192.168.1.24/29", false},
        {"128.0.0.0/1", true},
        {"0.0.0.0/1", false},
        {"192.168.1.99/24", true}, // host bits of the network are ignored
        {"10.0.0.0/0", false},     // a length of 0 never matches
        {"192.168.1.0/33", false},
        {"192.168.1.0/-1", false},
        {"192.168.1.0/99999999999999999999999", false},
        {"192.168.1.0", false},
        {"192.168.1.0/24/8", false},
        {"/24", false},
        {"192.168.1/24", false},
        {"192.168.1.0//24", true}, // empty pieces between slashes are dropped
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cidr);
        EXPECT_EQ(IPv4::subnet(c.cidr, address), c.expected);
    }
    for (const auto other : {0u, 0x0A000001u, 0xFFFFFFFFu}) {
        EXPECT_FALSE(IPv4::subnet("10.0.0.0/0", other));
    }
}

TEST(IPv4, RouteContainsWantsExactlyOneSlash) {
    const auto address = *IPv4::parse("192.168.1.20");
    struct Case {
        std::string_view cidr;
        bool expected;
    };
    const std::vector<Case> cases{
        {"192.168.1.0/24", true},   {"192.168.2.0/24", false}, {"192.168.1.0//24", false},
        {"/192.168.1.0/24", false}, {"192.168.1.0/", false},   {"/24", false},
        {"192.168.1.0/0", false},   {"192.168.1.0/33", false}, {"fd12:3456::/64", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cidr);
        EXPECT_EQ(IPv4::routeContains(c.cidr, address), c.expected);
    }
}

TEST(IPv4, ParseCidrKeepsWhatWasWrittenAndTextDropsLeadingZeros) {
    struct Case {
        std::string_view text;
        std::optional<IPv4::Cidr> expected;
        std::string written; ///< `text` of the result
    };
    const std::vector<Case> cases{
        {"192.168.1.0/24", IPv4::Cidr{0xC0A80100u, 24}, "192.168.1.0/24"},
        {"192.168.1.20/24", IPv4::Cidr{0xC0A80114u, 24}, "192.168.1.20/24"},
        {"010.0.0.0/08", IPv4::Cidr{0x0A000000u, 8}, "10.0.0.0/8"},
        {"10.0.0.0/32", IPv4::Cidr{0x0A000000u, 32}, "10.0.0.0/32"},
        {"10.0.0.0/00", std::nullopt, ""},
        {"10.0.0.0/33", std::nullopt, ""},
        {"10.0.0.0", std::nullopt, ""},
        {"10.0.0.0/8/8", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto cidr = IPv4::parseCidr(c.text);
        EXPECT_EQ(cidr, c.expected);
        if (cidr) {
            EXPECT_EQ(IPv4::text(*cidr), c.written);
        }
    }
}

TEST(IPv4, NetworkClearsHostBits) {
    const auto address = *IPv4::parse("192.168.1.20");
    struct Case {
        int length;
        std::optional<std::string> expected;
    };
    // A /28 keeps the upper four bits of the last byte, so 20 becomes 16. A /30 clears only the
    // lowest two bits, which are already zero in 20, so the address comes back unchanged.
    const std::vector<Case> cases{
        {24, "192.168.1.0/24"}, {32, "192.168.1.20/32"}, {1, "128.0.0.0/1"},
        {16, "192.168.0.0/16"}, {30, "192.168.1.20/30"}, {28, "192.168.1.16/28"},
        {0, std::nullopt},      {33, std::nullopt},      {-8, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        EXPECT_EQ(IPv4::network(address, c.length), c.expected);
    }
}

TEST(IPv4, PrefixLengthCountsLeadingOnes) {
    struct Case {
        std::uint32_t mask;
        int expected;
    };
    // Counting stops at the first zero bit from the top. 0x7FFFFFFF holds 31 ones but begins with
    // a zero, so it gives 0.
    const std::vector<Case> cases{
        {0xFFFFFF00u, 24}, {0u, 0},           {0x7FFFFFFFu, 0}, {0xFFFFFFFFu, 32},
        {0x80000000u, 1},  {0xFFFF00FFu, 16}, // non-contiguous: only the leading ones
        {0xFFFFFFFEu, 31},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        EXPECT_EQ(IPv4::prefixLength(c.mask), c.expected);
    }
}

TEST(IPv4, LocalNetworkAddressExcludesLoopbackLinkLocalAndTailscale) {
    struct Case {
        std::string_view address;
        bool expected;
    };
    const std::vector<Case> cases{
        {"192.168.1.20", true},   {"10.0.0.5", true},       {"172.16.0.1", true},
        {"203.0.113.5", true},    {"127.0.0.1", false},     {"127.255.255.255", false},
        {"128.0.0.1", true},      {"169.254.10.20", false}, {"169.253.0.1", true},
        {"169.255.0.1", true},    {"100.64.0.1", false},    {"100.127.255.255", false},
        {"100.63.255.255", true}, {"100.128.0.0", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(IPv4::isLocalNetworkAddress(*IPv4::parse(c.address)), c.expected);
    }
}
