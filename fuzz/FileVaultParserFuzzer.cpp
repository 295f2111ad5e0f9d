#include "core/parsers/FileVaultParser.h"
#include "fuzz/FuzzCheck.h"

using namespace quellin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto output = fuzz::text(data, size);
    const auto on = FileVaultParser::isOn(output);
    // "On" wins over "Off"; the answer appears only when the output says one of them.
    const bool saysOn = output.find("FileVault is On") != std::string_view::npos;
    const bool saysOff = output.find("FileVault is Off") != std::string_view::npos;
    FUZZ_CHECK(on.has_value() == (saysOn || saysOff));
    FUZZ_CHECK(!on || *on == saysOn);
    return 0;
}
