/*
 * Checks the reading of Tailscale's status JSON and what is derived from it. `read` comes first
 * and is strict on syntax: text that isn't one complete JSON object gives nothing. `parse`,
 * `relays`, `relayedSubnets` and `ownAddresses` then work on the resulting TailscaleStatus and are
 * lenient on types, so a field of the wrong type counts as absent. `keyExpiry` is also tested
 * directly, on bare time texts. Most tests are tables whose rows are named through SCOPED_TRACE.
 */
#include "core/parsers/TailscaleParser.h"

#include "tests/support/FixtureFile.h"

#include <gtest/gtest.h>

using namespace quellin;
using quellin::testing::fixture;

namespace {

using Strings = std::vector<std::string>;

// Dereferences the result unchecked, so pass only literals that are valid RFC 3339 times.
Time at(std::string_view rfc3339Text) {
    return *parseRfc3339(rfc3339Text);
}

// Uses EXPECT because the ASSERT macros return without a value and so can't be used in a function
// that returns one. On unreadable text the failure is recorded and the caller goes on with a
// default status.
TailscaleStatus readOrFail(std::string_view json) {
    auto status = TailscaleParser::read(json);
    EXPECT_TRUE(status) << json;
    return status.value_or(TailscaleStatus{});
}

// A status whose only peer is `peerJSON`.
std::vector<TailscaleRelay> relaysOfPeer(const std::string& peerJSON) {
    return TailscaleParser::relays(
        readOrFail(R"({"BackendState":"Running","Peer":{"nodekey:1":)" + peerJSON + "}}"));
}

} // namespace

TEST(TailscaleParser, ReadsCapturedStatus) {
    const auto status = TailscaleParser::read(fixture("tailscale-status.json"));
    ASSERT_TRUE(status);

    // The arguments are the backend state, whether this device is online, its key expiry and the
    // health messages.
    EXPECT_EQ(TailscaleParser::parse(*status),
              TailscaleState::running(
                  "Running", true, at("2026-02-28T23:15:30Z"),
                  {"Some peers are advertising routes but --accept-routes is false"}));

    // The phone and the exit node are no relays; the NAS has no HostName.
    const std::vector<TailscaleRelay> relays{
        {"office-gw",
         true,
         {"10.1.0.0/16", "172.16.5.0/24"},
         at("2025-12-23T15:00:00Z"),
         "100.115.92.8"},
        {"parents-nas", false, {"10.20.0.0/16", "192.168.50.0/24"}, std::nullopt, "100.99.3.17"},
        {"relay-box", true, {"192.168.1.0/24"}, at("2026-05-10T04:00:00Z"), "100.101.102.103"},
    };
    EXPECT_EQ(TailscaleParser::relays(*status), relays);
    // The extra parentheses around the expected value are needed: the preprocessor doesn't treat
    // braces as grouping, so the commas inside them would split it into further macro arguments.
    EXPECT_EQ(TailscaleParser::ownAddresses(*status),
              (std::set<std::string>{"192.168.1.20", "2001:db8:1:2::20", "203.0.113.5"}));
    // Only relays that are online contribute. `parents-nas` is offline, so its two routes are
    // missing here although it is listed among the relays.
    EXPECT_EQ(TailscaleParser::relayedSubnets(*status),
              (Strings{"10.1.0.0/16", "172.16.5.0/24", "192.168.1.0/24"}));
}

TEST(TailscaleParser, UnreadableTextGivesNothing) {
    // Besides broken syntax, this covers valid JSON whose root is no object (`[]`, `42`, `null`),
    // anything but whitespace after the root object, and bytes that aren't valid UTF-8.
    const std::vector<std::string_view> cases{
        "",
        "   \n",
        "not json",
        "[]",
        R"(["BackendState", "Running"])",
        R"("Running")",
        "42",
        "null",
        R"({"BackendState":"Running")",
        R"({"BackendState":"Running"} {"BackendState":"Stopped"})",
        R"({"BackendState":"Running"} x)",
        R"({"BackendState":"Running",})",
        R"({"BackendState" "Running"})",
        R"({"BackendState":"Runn)",
        R"({"BackendState":"Running","Self":{"Online":tru}})",
        R"({"BackendState":"Running","Peer":{"k":{"HostName":"a"]}})",
        "{\"BackendState\":\"Run\xff\xfeing\"}",
    };
    for (const auto json : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(TailscaleParser::read(json), std::nullopt);
    }
}

TEST(TailscaleParser, ValuesOfNoUseMustBeJsonToo) {
    // Values the reader passes over used to be skipped by their brackets alone, so each of
    // these read as Running.
    const std::string running = R"({"BackendState":"Running",)";
    // Each entry is the tail of an object that `running` has opened, so it brings its own closing
    // brace: `"Junk":tru}` is read as `{"BackendState":"Running","Junk":tru}`. The entries with a
    // tab or a line break are ordinary literals because the raw control character has to reach the
    // reader; in a raw literal, `\t` would be a valid JSON escape. The last entry is well-formed,
    // but its 300 nested lists go deeper than the reader accepts.
    const std::vector<std::string> malformed{
        R"("Junk":tru})",
        R"("Junk":nul})",
        R"("Junk":falsey})",
        R"("Junk":[1,2,,]})",
        R"("Junk":[1 2]})",
        R"("Junk":[1,]})",
        R"("Junk":NaN})",
        R"("Junk":Infinity})",
        R"("Junk":01})",
        R"("Junk":1.})",
        R"("Junk":-})",
        R"("Junk":1e})",
        R"("Junk":+1})",
        R"("Junk":0x10})",
        R"("Junk":"\x41"})",
        R"("Junk":"\u12G4"})",
        R"("Junk":{"a" 1}})",
        R"("Junk":{"a":1,}})",
        R"("Junk":{1:2}})",
        R"("Junk":{"\q":1}})",
        R"("Junk":'single'})",
        R"("Junk":"x":[1]})",
        R"("Self":{"PublicKey":"nodekey:1":["a"]}})",
        R"("Junk":[1:2]})",
        "\"Junk\":\"a\tb\"}",
        "\"Junk\":\"a\nb\"}",
        R"("Self":{"Online":true,"Junk":fals}})",
        R"("Self":{"Addrs":[1,,2]}})",
        R"("Self":{"KeyExpiry":12x}})",
        R"("Health":{"a":[}]}})",
        R"("Peer":{"k":{"HostName":"a","RxBytes":1x}}})",
        R"("Peer":{"k":{"TailscaleIPs":[true,nul]}}})",
        R"("Peer":{"k":{"Online":[,]}}})",
        R"("Peer":{"k":tru}})",
        R"("Peer":[{"a":}]})",
        R"("Junk":)" + std::string(300, '[') + std::string(300, ']') + "}",
    };
    for (const auto& rest : malformed) {
        SCOPED_TRACE(rest);
        EXPECT_EQ(TailscaleParser::read(running + rest), std::nullopt);
    }
    // Every kind of value, well-formed, still reads.
    const auto status = TailscaleParser::read(
        running +
        R"("Junk":[0,-1,2.5e-3,1E+9,true,false,null,{"a":[{}],"\u00e9\n":"\\\"\/"},"",[]],)" +
        R"("Self":{"Online":true,"Extra":{"n":-0.0}},"Peer":{"k":{"RxBytes":12,"Tags":null}}})");
    ASSERT_TRUE(status);
    // `BackendState` stands before the passed-over values and `Online` after them, so the two
    // checks together show that the reader finds its place again after skipping.
    EXPECT_EQ(status->backendState, "Running");
    EXPECT_TRUE(status->selfOnline);
}

TEST(TailscaleParser, EveryTruncationOfTheCapturedStatusIsUnreadable) {
    // A status cut short (the tool killed at its time limit) must never read as a smaller
    // status with fewer relays.
    const auto json = fixture("tailscale-status.json");
    // The last brace closes the root object, so a prefix is complete only if it includes this
    // byte. Whatever follows, such as a final line break, can be cut off without harm, which is
    // why the loop stops here and not at the end of the text.
    const auto end = json.find_last_of('}');
    // `npos` is the largest size_t, so `length <= end` would hold for every length and the loop
    // condition could never end the loop.
    ASSERT_NE(end, std::string::npos);
    for (std::size_t length = 0; length <= end; ++length) {
        if (TailscaleParser::read(std::string_view(json).substr(0, length))) {
            ADD_FAILURE() << "a prefix of " << length << " bytes was read";
            // One report is enough; without the break a faulty reader could add a failure for each
            // of the remaining lengths.
            break;
        }
    }
    // The counterpart to the loop: one byte more, the closing brace, and the same text reads.
    // Without this check, a reader that refuses everything would pass.
    EXPECT_TRUE(TailscaleParser::read(std::string_view(json).substr(0, end + 1)));
}

TEST(TailscaleParser, ReadsInPlaceOnlyWithSpareRoom) {
    const auto json = fixture("tailscale-status.json");
    const auto expected = TailscaleParser::read(json);
    ASSERT_TRUE(expected);

    // Room to spare: read where it lies, with the same outcome, also for a cut-off text.
    std::string roomy = json;
    // The second argument of `read` is the size of the whole buffer that holds the text, counted
    // from the start of the text. `reserve` may allocate more than asked for, so the calls below
    // pass the real capacity.
    roomy.reserve(json.size() + TailscaleParser::readPadding);
    EXPECT_EQ(TailscaleParser::read(roomy, roomy.capacity()), expected);
    // Here the bytes behind the view are the rest of the same JSON. The reader has to stop at the
    // view's length, or it would complete the object from text it wasn't given.
    EXPECT_EQ(
        TailscaleParser::read(std::string_view(roomy).substr(0, json.size() / 2), roomy.capacity()),
        std::nullopt);

    // A buffer one byte short of the room the reader needs, or no room at all: copied
    // first, since reading in place could run past the buffer.
    for (const auto spare : {TailscaleParser::readPadding - 1, std::size_t{0}}) {
        SCOPED_TRACE(spare);
        // A vector whose `size()` is passed gives an exact figure, whereas a string's capacity may
        // be rounded up and leave enough room after all.
        std::vector<char> tight(json.begin(), json.end());
        tight.resize(json.size() + spare);
        EXPECT_EQ(TailscaleParser::read(std::string_view(tight.data(), json.size()), tight.size()),
                  expected);
    }
    // A capacity below the text's length is no room either.
    EXPECT_EQ(TailscaleParser::read(json, 0), expected);
}

TEST(TailscaleParser, ParseNeedsBackendStateAndDefaultsTheRest) {
    struct Case {
        const char* name;
        std::string_view json;
        std::optional<TailscaleState> expected;
    };
    // Only a `BackendState` that is missing or no text makes `parse` return nothing; an empty text
    // is still a state. Other fields fall back to offline, no expiry and no health messages. A
    // list is taken whole or not at all: `["a",2]` loses "a" as well. Numbers need only be
    // well-formed, so `1e999999` doesn't make the text unreadable although it is far out of range
    // for a double.
    const std::vector<Case> cases{
        {"no BackendState", R"({"Self":{"Online":true}})", std::nullopt},
        {"BackendState not text", R"({"BackendState":1})", std::nullopt},
        {"BackendState null", R"({"BackendState":null})", std::nullopt},
        {"BackendState only", R"({"BackendState":"NeedsLogin"})",
         TailscaleState::running("NeedsLogin", false)},
        {"state word kept as is", R"({"BackendState":""})", TailscaleState::running("", false)},
        {"escaped key and text", R"({"Backend\u0053tate":"Stopp\u0065d"})",
         TailscaleState::running("Stopped", false)},
        {"Self of another type", R"({"BackendState":"Running","Self":["Online",true]})",
         TailscaleState::running("Running", false)},
        {"Online not a flag", R"({"BackendState":"Running","Self":{"Online":1}})",
         TailscaleState::running("Running", false)},
        {"Online as huge number", R"({"BackendState":"Running","Self":{"Online":1e999999}})",
         TailscaleState::running("Running", false)},
        {"huge numbers elsewhere are fine",
         R"({"RxBytes":123456789012345678901234567890,"BackendState":"Running","Self":{"Online":true,"TxBytes":-1e400}})",
         TailscaleState::running("Running", true)},
        {"KeyExpiry not text", R"({"BackendState":"Running","Self":{"KeyExpiry":1767225600}})",
         TailscaleState::running("Running", false)},
        {"KeyExpiry unreadable", R"({"BackendState":"Running","Self":{"KeyExpiry":"next week"}})",
         TailscaleState::running("Running", false)},
        {"KeyExpiry with fraction",
         R"({"BackendState":"Running","Self":{"KeyExpiry":"2025-06-01T12:00:00.123456789Z"}})",
         TailscaleState::running("Running", false, at("2025-06-01T12:00:00Z"))},
        {"Health", R"({"BackendState":"Running","Health":["a","b"]})",
         TailscaleState::running("Running", false, std::nullopt, {"a", "b"})},
        {"Health null", R"({"BackendState":"Running","Health":null})",
         TailscaleState::running("Running", false)},
        {"Health with a number", R"({"BackendState":"Running","Health":["a",2]})",
         TailscaleState::running("Running", false)},
        {"Health of another type", R"({"BackendState":"Running","Health":"a"})",
         TailscaleState::running("Running", false)},
        {"Peer null", R"({"BackendState":"Running","Peer":null})",
         TailscaleState::running("Running", false)},
        {"deep unrelated nesting", R"({"X":[[[[{"a":[{}]}]]]],"BackendState":"Running"})",
         TailscaleState::running("Running", false)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto status = TailscaleParser::read(c.json);
        // Every row is valid JSON, including those that expect no state, so `read` must succeed
        // before `parse` is judged. ASSERT guards the dereference below, at the price of ending
        // the test at the first unreadable row.
        ASSERT_TRUE(status);
        EXPECT_EQ(TailscaleParser::parse(*status), c.expected);
    }
}

TEST(TailscaleParser, RelaysAreThePeersWithIPv4SubnetRoutes) {
    struct Case {
        const char* name;
        std::string peer;
        // The fields are name, online, IPv4 routes, key expiry and address. The list holds at most
        // one relay because `relaysOfPeer` builds a status with a single peer.
        std::vector<TailscaleRelay> expected;
    };
    const std::vector<Case> cases{
        {"own addresses only",
         R"({"HostName":"phone","TailscaleIPs":["100.1.2.3","fd7a:115c:a1e0::1"],)"
         R"("AllowedIPs":["100.1.2.3/32","fd7a:115c:a1e0::1/128"]})",
         {}},
        {"exit node",
         R"({"HostName":"exit","TailscaleIPs":["100.1.2.3"],"AllowedIPs":["100.1.2.3/32","0.0.0.0/0","::/0"]})",
         {}},
        {"IPv6 routes only",
         R"({"HostName":"v6","PrimaryRoutes":["fd12:3456::/64"],"AllowedIPs":["fd12::/48"]})",
         {}},
        {"primary and allowed routes, sorted",
         R"({"HostName":"gw","Online":true,"TailscaleIPs":["100.1.2.3"],"PrimaryRoutes":["192.168.1.0/24"],)"
         R"("AllowedIPs":["100.1.2.3/32","192.168.1.0/24","10.0.0.0/8"]})",
         {{"gw", true, {"10.0.0.0/8", "192.168.1.0/24"}, std::nullopt, "100.1.2.3"}}},
        {"primary routes count even when allowed is missing",
         R"({"HostName":"gw","PrimaryRoutes":["192.168.1.0/24","0.0.0.0/0"]})",
         {{"gw", false, {"192.168.1.0/24"}, std::nullopt, std::nullopt}}},
        {"a primary route equal to an own address still counts",
         R"({"HostName":"gw","TailscaleIPs":["10.9.9.9"],"PrimaryRoutes":["10.9.9.9/32"]})",
         {{"gw", false, {"10.9.9.9/32"}, std::nullopt, "10.9.9.9"}}},
        {"another peer's host route is a route",
         R"({"HostName":"gw","TailscaleIPs":["100.1.2.3"],"AllowedIPs":["100.1.2.3/32","100.1.2.30/32"]})",
         {{"gw", false, {"100.1.2.30/32"}, std::nullopt, "100.1.2.3"}}},
        {"address is the first IPv4 one",
         R"({"HostName":"gw","TailscaleIPs":["fd7a:115c:a1e0::1","100.1.2.3","100.9.9.9"],"PrimaryRoutes":["10.0.0.0/8"]})",
         {{"gw", false, {"10.0.0.0/8"}, std::nullopt, "100.1.2.3"}}},
        {"name from the DNS name",
         R"({"HostName":"","DNSName":"box.tail1.ts.net.","PrimaryRoutes":["10.0.0.0/8"]})",
         {{"box", false, {"10.0.0.0/8"}, std::nullopt, std::nullopt}}},
        {"a phone's host name \"localhost\" names nothing",
         R"({"HostName":"localhost","DNSName":"pixel-7.tail1.ts.net.","PrimaryRoutes":["192.168.1.0/24"]})",
         {{"pixel-7", false, {"192.168.1.0/24"}, std::nullopt, std::nullopt}}},
        {"\"localhost\" in any letter case, and no DNS name",
         R"({"HostName":"LocalHost","PrimaryRoutes":["192.168.1.0/24"]})",
         {{"?", false, {"192.168.1.0/24"}, std::nullopt, std::nullopt}}},
        {"a longer name that begins with localhost is a name",
         R"({"HostName":"localhost2","DNSName":"x.ts.net","PrimaryRoutes":["10.0.0.0/8"]})",
         {{"localhost2", false, {"10.0.0.0/8"}, std::nullopt, std::nullopt}}},
        {"empty DNS labels skipped",
         R"({"DNSName":"..box.ts.net","PrimaryRoutes":["10.0.0.0/8"]})",
         {{"box", false, {"10.0.0.0/8"}, std::nullopt, std::nullopt}}},
        {"no name at all",
         R"({"PrimaryRoutes":["10.0.0.0/8"]})",
         {{"?", false, {"10.0.0.0/8"}, std::nullopt, std::nullopt}}},
        {"names of another type",
         R"({"HostName":7,"DNSName":["box"],"PrimaryRoutes":["10.0.0.0/8"]})",
         {{"?", false, {"10.0.0.0/8"}, std::nullopt, std::nullopt}}},
        {"DNS name of dots only",
         R"({"HostName":"","DNSName":"...","PrimaryRoutes":["10.0.0.0/8"]})",
         {{"?", false, {"10.0.0.0/8"}, std::nullopt, std::nullopt}}},
        {"key expiry and online",
         R"({"HostName":"gw","Online":true,"KeyExpiry":"2025-06-01T12:00:00.5+09:00","PrimaryRoutes":["10.0.0.0/8"]})",
         {{"gw", true, {"10.0.0.0/8"}, at("2025-06-01T03:00:00Z"), std::nullopt}}},
        {"a list with a number is no list",
         R"({"HostName":"gw","PrimaryRoutes":["10.0.0.0/8",5]})",
         {}},
        {"a route list of another type", R"({"HostName":"gw","PrimaryRoutes":"10.0.0.0/8"})", {}},
        {"Online of another type",
         R"({"HostName":"gw","Online":"true","PrimaryRoutes":["10.0.0.0/8"]})",
         {{"gw", false, {"10.0.0.0/8"}, std::nullopt, std::nullopt}}},
        {"escaped keys and texts",
         R"({"Host\u004eame":"g\u0077","Online":true,"TailscaleIPs":["100.1.2.3"],)"
         R"("Primary\u0052outes":["10.0.0.0\/8"],"AllowedIPs":["100.1.2.3\/32","192.168.1.0\u002f24"]})",
         {{"gw", true, {"10.0.0.0/8", "192.168.1.0/24"}, std::nullopt, "100.1.2.3"}}},
        {"a peer that is no object", R"("10.0.0.0/8")", {}},
        {"a peer that is a list", R"(["10.0.0.0/8"])", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(relaysOfPeer(c.peer), c.expected);
    }
}

TEST(TailscaleParser, RelaysSortByNameThenFirstRoute) {
    // The peers come as zeta, alpha, alpha, Zulu, which is not the expected order, so keeping the
    // input order would fail. The two alphas differ only in their route, which has to break the
    // tie.
    const auto status = readOrFail(R"({"BackendState":"Running","Peer":{
        "k1":{"HostName":"zeta","PrimaryRoutes":["10.0.0.0/8"]},
        "k2":{"HostName":"alpha","PrimaryRoutes":["192.168.1.0/24"]},
        "k3":{"HostName":"alpha","PrimaryRoutes":["172.16.0.0/12"]},
        "k4":{"HostName":"Zulu","PrimaryRoutes":["10.0.0.0/8"]}}})");
    Strings order;
    for (const auto& relay : TailscaleParser::relays(status)) {
        // `front()` relies on a relay having at least one route; peers without any are left out of
        // `relays`.
        order.push_back(relay.name + " " + relay.routes.front());
    }
    // Upper-case letters sort before lower-case ones: plain text order.
    EXPECT_EQ(order, (Strings{"Zulu 10.0.0.0/8", "alpha 172.16.0.0/12", "alpha 192.168.1.0/24",
                              "zeta 10.0.0.0/8"}));
}

TEST(TailscaleParser, PeerOfAnotherTypeGivesNoRelays) {
    // All three texts are readable. A `Peer` that is a list or a text is treated like a missing
    // one, even if the list holds an object that would make a relay under a key.
    for (const std::string_view json :
         {R"({"BackendState":"Running","Peer":[{"HostName":"gw","PrimaryRoutes":["10.0.0.0/8"]}]})",
          R"({"BackendState":"Running","Peer":"gw"})", R"({"BackendState":"Running"})"}) {
        SCOPED_TRACE(json);
        // `readOrFail` records a failure on unreadable text, so the empty results below can't come
        // unnoticed from a status that was never read.
        const auto status = readOrFail(json);
        EXPECT_TRUE(TailscaleParser::relays(status).empty());
        EXPECT_TRUE(TailscaleParser::relayedSubnets(status).empty());
    }
}

TEST(TailscaleParser, RelaysAreReadWithoutBackendState) {
    const auto status = readOrFail(
        R"({"Peer":{"k":{"HostName":"gw","Online":true,"PrimaryRoutes":["10.0.0.0/8"]}}})");
    // `BackendState` is a condition of `parse` alone; relays and their subnets come from `Peer`
    // regardless.
    EXPECT_EQ(TailscaleParser::parse(status), std::nullopt);
    EXPECT_EQ(TailscaleParser::relayedSubnets(status), Strings{"10.0.0.0/8"});
}

TEST(TailscaleParser, RelayedSubnetsOfOnlineRelaysKeepRepeats) {
    const auto status = readOrFail(R"({"BackendState":"Running","Peer":{
        "k1":{"HostName":"b","Online":true,"PrimaryRoutes":["192.168.1.0/24","10.0.0.0/8"]},
        "k2":{"HostName":"a","Online":true,"PrimaryRoutes":["192.168.1.0/24"]},
        "k3":{"HostName":"c","Online":false,"PrimaryRoutes":["172.16.0.0/12"]}}})");
    EXPECT_EQ(TailscaleParser::relayedSubnets(status),
              (Strings{"10.0.0.0/8", "192.168.1.0/24", "192.168.1.0/24"}));
}

TEST(TailscaleParser, OwnAddressesAreEndpointHostsWithoutPorts) {
    struct Case {
        const char* name;
        // Raw JSON for the value of `Addrs`, so that a row can also supply `null` or a bare text
        // in place of a list.
        std::string_view addrs;
        std::set<std::string> expected;
    };
    const std::vector<Case> cases{
        {"IPv4, IPv6 and a word",
         R"(["203.0.113.5:41641","[2001:db8::5]:41641","word"])",
         {"203.0.113.5", "2001:db8::5"}},
        {"bracket never closed", R"(["[2001:db8::5:41641"])", {}},
        {"bracketed text that is no IPv6", R"(["[203.0.113.5]:41641","[relay]:1"])", {}},
        {"IPv6 without brackets", R"(["2001:db8::5"])", {}},
        {"zone kept in the host", R"(["[fe80::1%en0]:41641"])", {"fe80::1%en0"}},
        {"host text kept as written", R"(["010.0.0.1:41641"])", {"010.0.0.1"}},
        {"no port after the colon", R"(["192.168.1.20:"])", {"192.168.1.20"}},
        {"not an address", R"(["example.com:41641","300.1.1.1:1",":41641"])", {}},
        {"repeats collapse", R"(["192.168.1.20:41641","192.168.1.20:41642"])", {"192.168.1.20"}},
        {"list of another type", R"("203.0.113.5:41641")", {}},
        {"list with a number", R"(["203.0.113.5:41641",41641])", {}},
        {"null", "null", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto status =
            readOrFail(std::string(R"({"BackendState":"Running","Self":{"Addrs":)") +
                       std::string(c.addrs) + "}}");
        // The result is a set, so one address with two ports, 41641 and 41642, appears once.
        EXPECT_EQ(TailscaleParser::ownAddresses(status), c.expected);
    }
}

TEST(TailscaleParser, KeyExpiryDropsFractionsAndKeepsTheZone) {
    struct Case {
        std::string_view text;
        std::optional<Time> expected;
    };
    // Fractions are cut off, not rounded: `.999999999` stays in the same second. Offsets are
    // converted to UTC, so 12:00 at +09:00 is 03:00Z and 12:00 at -04:30 is 16:30Z. The zone may
    // be missing only after a dot, even one without digits; `2025-06-01T12:00:00` by itself gives
    // nothing.
    const std::vector<Case> cases{
        {"2025-06-01T12:00:00.123456789Z", at("2025-06-01T12:00:00Z")},
        {"2025-06-01T12:00:00.5+09:00", at("2025-06-01T03:00:00Z")},
        {"2025-06-01T12:00:00Z", at("2025-06-01T12:00:00Z")},
        {"2025-06-01T12:00:00-04:30", at("2025-06-01T16:30:00Z")},
        {"2025-06-01T12:00:00.123", at("2025-06-01T12:00:00Z")}, // fraction without zone: UTC
        {"2025-06-01T12:00:00.", at("2025-06-01T12:00:00Z")},
        {"2025-06-01T12:00:00.Z", at("2025-06-01T12:00:00Z")},
        {"1970-01-01T00:00:00Z", timeFromUnixSeconds(0)}, // no value is special
        {"2200-01-01T00:00:00.999999999Z", at("2200-01-01T00:00:00Z")},
        // Beyond what a Time holds: the earliest or latest whole second it does, so a key that
        // expired long ago reads as expired, never as one that does not expire.
        {"0001-01-01T00:00:00Z", Time{} - std::chrono::seconds(9'223'372'035)},
        {"9999-12-31T23:59:59.5Z", Time{} + std::chrono::seconds(9'223'372'035)},
        {"8520-01-31T23:59:60.5", Time{} + std::chrono::seconds(9'223'372'035)},
        {"2025-06-01T12:00:00", std::nullopt},
        {"2025-06-01 12:00:00Z", std::nullopt},
        {"2025-06-01T12:00:00.5.5Z", std::nullopt},
        {"2025-06-01T12:00:00+0900", std::nullopt},
        {"2025-06-01", std::nullopt},
        {"2025-13-01T12:00:00Z", std::nullopt},
        {"2025-06-01T12:00:00.5 junk", std::nullopt},
        {".5Z", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TailscaleParser::keyExpiry(c.text), c.expected);
    }
}

TEST(TailscaleParser, ReadsALargeTailnetInOnePass) {
    // Many ordinary peers and a few relays: all relays are found and nothing else is kept.
    std::string json = R"({"BackendState":"Running","Self":{"Online":true},"Peer":{)";
    constexpr int peers = 20000;
    for (int i = 0; i < peers; ++i) {
        const auto ip = "100.64." + std::to_string(i / 256) + "." + std::to_string(i % 256);
        json += (i ? "," : "") + std::string("\"nodekey:") + std::to_string(i) +
                "\":{\"HostName\":\"host-" + std::to_string(i) + "\",\"TailscaleIPs\":[\"" + ip +
                "\"],\"AllowedIPs\":[\"" + ip + "/32\"";
        if (i % 1000 == 0) {
            json += ",\"10." + std::to_string(i / 1000) + ".0.0/16\"";
        }
        // The largest product, 19999 * 7919 = 158372081, fits an int; check this again if `peers`
        // grows.
        json += "],\"Online\":true,\"RxBytes\":" + std::to_string(i * 7919) + "}";
    }
    json += "}}";
    const auto status = TailscaleParser::read(json);
    ASSERT_TRUE(status);
    const auto relays = TailscaleParser::relays(*status);
    // 20000 / 1000 gives 20 relays. ASSERT is needed because `front()` and `back()` below are
    // undefined on an empty vector.
    ASSERT_EQ(relays.size(), static_cast<std::size_t>(peers / 1000));
    EXPECT_EQ(relays.front().name, "host-0");
    EXPECT_EQ(relays.front().routes, Strings{"10.0.0.0/16"});
    // Names compare as text, so "host-9000" comes after "host-19000": the first differing
    // characters are '9' and '1'.
    EXPECT_EQ(relays.back().name, "host-9000");
    // The counts agree because each relay here is online and offers exactly one subnet.
    EXPECT_EQ(TailscaleParser::relayedSubnets(*status).size(), relays.size());
}
