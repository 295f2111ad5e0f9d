/*
 * Checks that the secure-token answer exists exactly when the output holds one of the two status
 * phrases, and that ENABLED wins when both appear.
 */
#include "core/parsers/SecureTokenParser.h"
#include "fuzz/FuzzCheck.h"

using namespace quellin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto output = fuzz::text(data, size);
    const auto enabled = SecureTokenParser::isEnabled(output);
    const bool saysEnabled = output.find("Secure token is ENABLED") != std::string_view::npos;
    const bool saysDisabled = output.find("Secure token is DISABLED") != std::string_view::npos;
    FUZZ_CHECK(enabled.has_value() == (saysEnabled || saysDisabled));
    FUZZ_CHECK(!enabled || *enabled == saysEnabled);
    return 0;
}
