#include "core/base/IPv4.h"
#include "fuzz/FuzzCheck.h"

#include <cstring>

using namespace quellin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = fuzz::text(data, size);

    if (const auto address = IPv4::parse(text)) {
        // A parsed address prints without leading zeros and reads back as itself.
        const auto printed = IPv4::text(*address);
        FUZZ_CHECK(IPv4::parse(printed) == address);
        FUZZ_CHECK(printed.size() >= 7 && printed.size() <= 15);
        for (int length = 1; length <= 32; ++length) {
            const auto network = IPv4::network(*address, length);
            FUZZ_CHECK(network.has_value());
            FUZZ_CHECK(IPv4::routeContains(*network, *address) && IPv4::subnet(*network, *address));
        }
        FUZZ_CHECK(!IPv4::network(*address, 0) && !IPv4::network(*address, 33));
    }

    // The text as a network: a fixed address on either side of its boundary.
    std::uint32_t probe = 0;
    std::memcpy(&probe, data, size < sizeof probe ? size : sizeof probe);
    const bool inRoute = IPv4::routeContains(text, probe);
    const bool inSubnet = IPv4::subnet(text, probe);
    // A route is a subnet of the stricter shape.
    FUZZ_CHECK(!inRoute || inSubnet);
    if (inRoute) {
        const auto slash = text.find('/');
        FUZZ_CHECK(IPv4::parse(text.substr(0, slash)).has_value());
    }
    return 0;
}
