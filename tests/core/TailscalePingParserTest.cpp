/*
 * Follows ping output from raw text to a verdict on how the peer was reached. replies() turns the
 * text into a list of relayed and direct replies, and path() weighs such a list against local
 * networks, IPv6 prefixes and own addresses. The two stages are tested apart first, on captured
 * and hand-written input, and then chained over captured output. Nearly all of it is table-driven,
 * so a new case is usually a new row.
 */
#include "core/parsers/TailscalePingParser.h"

#include "tests/support/FixtureFile.h"

#include <gtest/gtest.h>

using namespace quellin;
using quellin::testing::fixture;
using Reply = TailscalePingParser::Reply;

namespace {
using Replies = std::vector<Reply>;
// A relayed reply carries no host, so one constant can stand for it in the tables.
const Reply relayed = Reply::relayed();

// Takes the bare host, without port or brackets, because that is the form replies() is expected to
// hand on.
Reply direct(std::string host) {
    return Reply::direct(std::move(host));
}
} // namespace

TEST(TailscalePingParser, RepliesOfCapturedOutput) {
    struct Case {
        std::string name;
        Replies expected;
    };
    // The lists keep the order of the output and do not merge repeats: two relayed replies before
    // a direct one stay two entries. A timeout gives an empty list, not a relayed reply.
    const std::vector<Case> cases{
        {"tailscale-ping-lan.txt", {direct("192.168.1.20")}},
        {"tailscale-ping-derp-then-direct.txt", {relayed, relayed, direct("198.51.100.7")}},
        {"tailscale-ping-derp-only.txt", {relayed, relayed, relayed, relayed}},
        {"tailscale-ping-ipv6.txt", {direct("2001:db8:1:2::7")}},
        {"tailscale-ping-timeout.txt", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TailscalePingParser::replies(fixture(c.name)), c.expected);
    }
}

TEST(TailscalePingParser, RepliesEdgeCases) {
    struct Case {
        const char* name;
        std::string_view output;
        Replies expected;
    };
    const std::vector<Case> cases{
        {"IPv4",
         "pong from relay-box (100.101.102.103) via 192.168.1.20:41641 in 3ms",
         {direct("192.168.1.20")}},
        {"DERP", "pong from relay-box (100.101.102.103) via DERP(fra) in 23ms", {relayed}},
        {"IPv6", "pong from a (100.1.2.3) via [2001:db8::7]:41641 in 5ms", {direct("2001:db8::7")}},
        {"bracket never closed",
         "pong from a (100.1.2.3) via [2001:db8::7:41641 in 5ms",
         {relayed}},
        {"bracketed text that is no IPv6",
         "pong from a (100.1.2.3) via [relay]:41641 in 5ms",
         {relayed}},
        {"host that is no IPv4", "pong from a (100.1.2.3) via example.com:41641 in 5ms", {relayed}},
        {"endpoint without a port", "pong from a (100.1.2.3) via 192.168.1.20 in 5ms", {relayed}},
        {"peer named with in and via",
         "pong from via in (100.1.2.3) via 10.0.0.9:41641 in 2ms",
         {relayed}}, // endpoint is "in (…) via 10.0.0.9:41641"
        {"host name ending in ' in '",
         "pong from box in hall (100.1.2.3) via 10.0.0.9:41641 in 2ms",
         {direct("10.0.0.9")}},
        {"no via", "pong from a (100.1.2.3) in 5ms", {}},
        {"no in", "pong from a (100.1.2.3) via 10.0.0.9:41641", {}},
        {"in before via", "pong from a in 5ms via 10.0.0.9:41641", {}},
        {"no pong", "ping from a (100.1.2.3) via 10.0.0.9:41641 in 5ms", {}},
        {"empty endpoint", "pong from a (100.1.2.3) via  in 5ms", {relayed}},
        {"several lines and noise",
         "\npong from a (100.1.2.3) via DERP(nyc) in 80ms\nsome warning\npong from a (100.1.2.3) "
         "via 10.0.0.9:41641 "
         "in 2ms\n",
         {relayed, direct("10.0.0.9")}},
        {"CRLF", "pong from a (100.1.2.3) via 10.0.0.9:41641 in 2ms\r\n", {direct("10.0.0.9")}},
        {"empty", "", {}},
        {"garbage", "\x01\x02 pong from\n via  in ", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TailscalePingParser::replies(c.output), c.expected);
    }
}

// One direct reply from a local host is enough for local, wherever it stands in the list. Direct
// replies from other hosts give elsewhere, and a list with no direct reply stays unconfirmed.
TEST(TailscalePingParser, PathIsLocalElsewhereOrUnconfirmed) {
    const std::vector<std::string> home{"192.168.1.0/24"};
    // A prefix is the first 64 bits of the address as 16 hex digits, with leading zeros kept:
    // 2001:db8:1:2::7 gives 2001 0db8 0001 0002.
    const std::set<std::string> homeV6{"20010db800010002"};
    struct Case {
        const char* name;
        Replies replies;
        std::vector<std::string> localNetworks;
        std::set<std::string> v6Prefixes;
        std::set<std::string> own;
        RelayPath expected;
    };
    const std::vector<Case> cases{
        {"no replies", {}, home, homeV6, {}, RelayPath::unconfirmed},
        {"only relayed", {relayed, relayed}, home, homeV6, {}, RelayPath::unconfirmed},
        {"relayed then direct elsewhere",
         {relayed, direct("198.51.100.7")},
         home,
         homeV6,
         {},
         RelayPath::elsewhere},
        {"direct inside the home network",
         {direct("192.168.1.20")},
         home,
         homeV6,
         {},
         RelayPath::local},
        {"direct from an own address",
         {direct("198.51.100.7")},
         home,
         homeV6,
         {"198.51.100.7"},
         RelayPath::local},
        {"elsewhere first, local later",
         {direct("198.51.100.7"), direct("192.168.1.20")},
         home,
         homeV6,
         {},
         RelayPath::local},
        {"IPv6 inside a local prefix",
         {direct("2001:db8:1:2::7")},
         home,
         homeV6,
         {},
         RelayPath::local},
        {"IPv6 with zone inside a local prefix",
         {direct("2001:db8:1:2::7%en0")},
         home,
         homeV6,
         {},
         RelayPath::local},
        {"IPv6 outside", {direct("2001:db8:9:9::7")}, home, homeV6, {}, RelayPath::elsewhere},
        {"IPv4 never matches IPv6 prefixes",
         {direct("192.168.1.20")},
         {},
         {"c0a8011400000000"},
         {},
         RelayPath::elsewhere},
        {"malformed networks are skipped",
         {direct("192.168.1.20")},
         {"192.168.1.0", "192.168.1.0/0", "192.168.1.0/33", "/24", "192.168.1/24",
          "192.168.1.0//24", "x/24"},
         {},
         {},
         RelayPath::elsewhere},
        {"a good network after bad ones",
         {direct("192.168.1.20")},
         {"junk", "192.168.0.0/16"},
         {},
         {},
         RelayPath::local},
        {"own addresses compare as text",
         {direct("192.168.1.20")},
         {},
         {},
         {"192.168.001.020"},
         RelayPath::elsewhere},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TailscalePingParser::path(c.replies, c.localNetworks, c.v6Prefixes, c.own),
                  c.expected);
    }
}

TEST(TailscalePingParser, PathOfCapturedPings) {
    const std::vector<std::string> home{"192.168.1.0/24"};
    // With no IPv6 prefixes and no own addresses, the home network is the only thing that can make
    // a captured reply local.
    const auto pathOf = [&](std::string_view name) {
        return TailscalePingParser::path(TailscalePingParser::replies(fixture(name)), home, {}, {});
    };
    EXPECT_EQ(pathOf("tailscale-ping-lan.txt"), RelayPath::local);
    EXPECT_EQ(pathOf("tailscale-ping-derp-then-direct.txt"), RelayPath::elsewhere);
    EXPECT_EQ(pathOf("tailscale-ping-derp-only.txt"), RelayPath::unconfirmed);
    EXPECT_EQ(pathOf("tailscale-ping-timeout.txt"), RelayPath::unconfirmed);
}
