/*
 * Feeds arbitrary text to the Tailscale ping parser, bounds the replies by the lines that mention
 * a pong, and checks the path concluded from them. The path is unconfirmed exactly when no reply
 * has a direct host.
 */
#include "core/base/IPv4.h"
#include "core/base/IPv6.h"
#include "core/base/TextLines.h"
#include "core/parsers/TailscalePingParser.h"
#include "fuzz/FuzzCheck.h"

#include <algorithm>

using namespace quellin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto output = fuzz::text(data, size);
    const auto replies = TailscalePingParser::replies(output);

    const auto all = lines(output);
    const auto pongLines = std::count_if(all.begin(), all.end(), [](std::string_view line) {
        return line.find("pong from") != std::string_view::npos;
    });
    FUZZ_CHECK(static_cast<std::ptrdiff_t>(replies.size()) <= pongLines);

    const std::string* firstDirect = nullptr;
    for (const auto& reply : replies) {
        if (const auto* host = reply.directHost()) {
            // A direct host is a plain address of either family.
            FUZZ_CHECK(IPv4::parse(*host) || IPv6::prefix64(*host));
            // Keeps the first direct host. The pointer leads into replies, which must stay
            // unchanged while it is used.
            firstDirect = firstDirect ? firstDirect : host;
        }
    }

    // Malformed networks stand among the valid ones, so that path meets both kinds. The expected
    // result below does not depend on which of them match.
    const std::vector<std::string> localNetworks{"192.168.1.0/24", "10.0.0.0/8", "not/a/network",
                                                 "/", ""};
    const std::set<std::string> localPrefixes{"fe80000000000000", "fd7a115cA1e0ab12"};
    const auto path = TailscalePingParser::path(replies, localNetworks, localPrefixes, {});
    FUZZ_CHECK((path == RelayPath::unconfirmed) == (firstDirect == nullptr));
    if (firstDirect != nullptr) {
        // A reply from one of this Mac's own addresses is always local.
        FUZZ_CHECK(TailscalePingParser::path(replies, {}, {}, {*firstDirect}) == RelayPath::local);
    }
    return 0;
}
