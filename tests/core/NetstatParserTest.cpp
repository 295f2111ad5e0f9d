/*
 * Checks which ports are read as listening from netstat text, first on a captured output and then
 * on short lines that each bend one rule. A line that does not fit adds nothing to the set and
 * does not stop the parsing.
 */
#include "core/parsers/NetstatParser.h"

#include "tests/support/FixtureFile.h"

#include <gtest/gtest.h>

using namespace quellin;
using quellin::testing::fixture;

TEST(NetstatParser, ListeningPortsOfCapturedOutput) {
    // Established and waiting sockets are not listening; IPv4 and IPv6 entries collapse.
    EXPECT_EQ(NetstatParser::listeningPorts(fixture("netstat-anp-tcp.txt")),
              (std::set<int>{22, 88, 631, 5900}));
}

TEST(NetstatParser, ListeningPortsEdgeCases) {
    struct Case {
        const char* name;
        std::string_view output;
        std::set<int> expected;
    };
    // A line needs at least six tokens, the fourth being the local address and the last exactly
    // "LISTEN". The port is what follows the last dot, so "fe80::1%lo0.631" gives 631. It must be
    // all digits and at most 65535. With CRLF the last token keeps its "\r" and no longer equals
    // "LISTEN", so the line is skipped.
    const std::vector<Case> cases{
        {"listen and established",
         "tcp4 0 0 *.22 *.* LISTEN\ntcp46 0 0 *.5900 *.* LISTEN\ntcp4 0 0 10.0.0.2.22 "
         "10.0.0.9.50000 ESTABLISHED\n",
         {22, 5900}},
        {"five tokens", "tcp4 0 *.22 *.* LISTEN\n", {}},
        {"more than six tokens", "tcp4 0 0 *.8080 *.* extra LISTEN\n", {8080}},
        {"LISTEN not last", "tcp4 0 0 *.22 *.* LISTEN trailing\n", {}},
        {"lower-case state", "tcp4 0 0 *.22 *.* listen\n", {}},
        {"no dot in local address", "tcp4 0 0 localhost *.* LISTEN\n", {}},
        {"empty port", "tcp4 0 0 127.0.0.1. *.* LISTEN\n", {}},
        {"port not a number", "tcp4 0 0 *.ssh *.* LISTEN\n", {}},
        {"signed port", "tcp4 0 0 *.-22 *.* LISTEN\n", {}},
        {"huge port", "tcp4 0 0 *.99999999999999999999999 *.* LISTEN\n", {}},
        {"port beyond int", "tcp4 0 0 *.4294967296 *.* LISTEN\n", {}},
        {"highest port", "tcp4 0 0 *.65535 *.* LISTEN\n", {65535}},
        {"port beyond 16 bits", "tcp4 0 0 *.65536 *.* LISTEN\ntcp4 0 0 *.99999 *.* LISTEN\n", {}},
        {"IPv6 with zone", "tcp6 0 0 fe80::1%lo0.631 *.* LISTEN\n", {631}},
        {"header only",
         "Active Internet connections (including servers)\nProto Recv-Q Send-Q  Local Address "
         "Foreign Address (state)\n",
         {}},
        {"tab separated", "tcp4\t0\t0\t*.443\t*.*\tLISTEN\n", {443}},
        {"CRLF", "tcp4 0 0 *.22 *.* LISTEN\r\n", {}},
        {"empty", "", {}},
        {"garbage", "\xff\xfe LISTEN\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NetstatParser::listeningPorts(c.output), c.expected);
    }
}
