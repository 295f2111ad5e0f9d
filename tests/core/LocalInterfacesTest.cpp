// This Mac's addresses on its networks, and which of them counts as its own.

#include "core/collect/Collector.h"
#include "tests/core/CollectorFixture.h"

#include <gtest/gtest.h>

using namespace quellin;
using namespace quellin::testing;

namespace {

// Adds nothing of its own: it gives the test a suite name, while caches and clock come from the
// base fixture.
class LocalInterfacesTest : public CollectorFixture {};

TEST_F(LocalInterfacesTest, TheInterfaceInUseComesFirst) {
    struct Case {
        const char* name;
        const char* networkPath; // the platform.json member, or "" for none in time
        // This and wired stay empty when no path is known, which is distinct from false: the
        // unsatisfied path gives false here but still leaves wired empty.
        std::optional<bool> networkUp;
        std::optional<bool> wired;
        std::optional<std::string> address;
        std::optional<std::string> subnet;
    };
    // en1 (wired, 10.0.0.5/8) is listed before en0 (Wi-Fi, 192.168.1.20/24).
    const std::vector<Case> cases{
        {"Wi-Fi first on the path", R"("networkPath": {"satisfied": true, "interfaces": [
             {"name": "utun3", "type": "other"}, {"name": "en0", "type": "wifi"}, {"name": "en1", "type": "wiredEthernet"}]},)",
         true, false, "192.168.1.20", "192.168.1.0/24"},
        {"wired first on the path", R"("networkPath": {"satisfied": true, "interfaces": [
             {"name": "en1", "type": "wiredEthernet"}, {"name": "en0", "type": "wifi"}]},)",
         true, true, "10.0.0.5", "10.0.0.0/8"},
        {"unsatisfied path with only a cellular link",
         R"("networkPath": {"satisfied": false, "interfaces": [
             {"name": "pdp_ip0", "type": "cellular"}]},)",
         false, std::nullopt, "10.0.0.5", "10.0.0.0/8"},
        {"no path in time", "", std::nullopt, std::nullopt, "10.0.0.5", "10.0.0.0/8"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        SimulatedMac fresh;
        fresh.platform(std::string("{") + row.networkPath + R"(
          "userName": "ann",
          "interfaces": [
            {"name": "lo0", "address": "127.0.0.1", "netmask": "255.0.0.0"},
            {"name": "en1", "address": "169.254.10.2", "netmask": "255.255.0.0"},
            {"name": "en1", "address": "10.0.0.5", "netmask": "255.0.0.0"},
            {"name": "en0", "address": "fe80::1%en0"},
            {"name": "en0", "address": "192.168.1.20", "netmask": "255.255.255.0"},
            {"name": "utun3", "address": "100.101.102.103", "netmask": "255.255.255.255"}
          ]})");
        const SimulatedSystem simulated(fresh.root().string());
        const auto [facts, identity] = Collector(simulated, caches, clock.clock()).snapshot();
        EXPECT_EQ(facts.networkUp, row.networkUp);
        EXPECT_EQ(facts.wiredNetwork, row.wired);
        EXPECT_EQ(facts.localAddress, row.address);
        EXPECT_EQ(identity.address, row.address);
        EXPECT_EQ(identity.subnet, row.subnet);
    }
}

TEST(CollectorLocalInterfaces, KeepsUsableIPv4AddressesAndMovesThePreferredFirst) {
    const std::vector<InterfaceAddress> addresses{
        {"en1", "10.0.0.5", "255.0.0.0"},
        {"lo0", "127.0.0.1", "255.0.0.0"},
        {"en0", "192.168.1.20", "255.255.255.0"},
        {"bridge0", "172.16.0.1", std::nullopt},
        {"en0", "192.168.1.21", "not a mask"},
        {"utun3", "100.64.0.7", "255.255.255.255"},
        {"en0", "2001:db8::5", "ffff:ffff:ffff:ffff::"},
    };
    using Interface = Collector::LocalInterface;
    EXPECT_EQ(Collector::localInterfaces(addresses, "en0"),
              (std::vector<Interface>{{"en0", 0xC0A80114, 24},
                                      {"en0", 0xC0A80115, 0},
                                      {"en1", 0x0A000005, 8},
                                      {"bridge0", 0xAC100001, 0}}));
    EXPECT_EQ(Collector::localInterfaces(addresses, std::nullopt).front(),
              (Interface{"en1", 0x0A000005, 8}));
    // A preferred name that matches no entry acts like no preference: list order stands and en1
    // stays first.
    EXPECT_EQ(Collector::localInterfaces(addresses, "en7").front(),
              (Interface{"en1", 0x0A000005, 8}));
}

// The entries sit on both sides of each limit: febf::7 is the last block of fe80::/10 and is
// dropped, while fec0::7 just past it is kept; fd7a:115c:a1e0:: is dropped but a1e1 is kept; ::1
// is dropped but ::2 is kept.
TEST(CollectorLocalInterfaces, IPv6PrefixesLeaveOutLoopbackLinkLocalAndTailscale) {
    const std::vector<InterfaceAddress> addresses{
        {"lo0", "::1", std::nullopt},
        {"lo0", "fe80::1%lo0", std::nullopt},
        {"en0", "febf::7", std::nullopt},
        {"en0", "fec0::7", std::nullopt},
        {"en0", "2001:db8:4a1:7c00:10e3:9f2a:6b41:c207", std::nullopt},
        {"en0", "2001:db8:4a1:7c00::99", std::nullopt},
        {"utun4", "fd7a:115c:a1e0::e901:660a", std::nullopt},
        {"utun5", "fd7a:115c:a1e1::1", std::nullopt},
        {"en0", "192.168.1.20", "255.255.255.0"},
        {"en0", "::2", std::nullopt},
    };
    // A prefix is the upper 64 bits as 16 lowercase hex digits, zeros filled in, so
    // 2001:db8:4a1:7c00 becomes 20010db804a17c00. The two en0 addresses under it collapse into one
    // set element.
    EXPECT_EQ(Collector::localIPv6Prefixes(addresses),
              (std::set<std::string>{"0000000000000000", "20010db804a17c00", "fd7a115ca1e10000",
                                     "fec0000000000000"}));
}

} // namespace
