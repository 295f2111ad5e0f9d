/*
 * Checks that the /64 prefix depends on the address and not on how it is spelled: the input is
 * parsed, printed in the system's form and parsed again.
 */
#include "core/base/IPv6.h"
#include "fuzz/FuzzCheck.h"

#include <arpa/inet.h>
#include <array>
#include <string>

using namespace quellin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = fuzz::text(data, size);
    const auto prefix = IPv6::prefix64(text);
    if (!prefix) {
        return 0;
    }
    // Sixteen hex digits of 4 bits each make the 64 bits.
    FUZZ_CHECK(prefix->size() == 16);
    FUZZ_CHECK(prefix->find_first_not_of("0123456789abcdef") == std::string::npos);

    // The address written out again has the same prefix, with or without a zone.
    const std::string address(text.substr(0, text.find('%')));
    std::array<unsigned char, 16> bytes{};
    // inet_pton needs a terminated string and takes no zone, hence the copy cut at '%'.
    FUZZ_CHECK(inet_pton(AF_INET6, address.c_str(), bytes.data()) == 1);
    char canonical[INET6_ADDRSTRLEN] = {};
    FUZZ_CHECK(inet_ntop(AF_INET6, bytes.data(), canonical, sizeof canonical) != nullptr);
    FUZZ_CHECK(IPv6::prefix64(canonical) == prefix);
    FUZZ_CHECK(IPv6::prefix64(std::string(canonical) + "%en0") == prefix);
    return 0;
}
