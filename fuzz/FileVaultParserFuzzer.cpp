#include "core/parsers/FileVaultParser.h"
#include "fuzz/FuzzCheck.h"

#include <algorithm>
#include <string>

using namespace quellin;

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The text with the case of every ASCII letter swapped.
std::string caseSwapped(std::string_view text) {
    std::string swapped(text);
    for (char& c : swapped) {
        if (isLetter(c)) {
            c = static_cast<char>(c ^ 0x20);
        }
    }
    return swapped;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto output = fuzz::text(data, size);

    const auto on = FileVaultParser::isOn(output);
    // "On" wins over "Off"; the answer appears only when the output says one of them.
    const bool saysOn = output.find("FileVault is On") != std::string_view::npos;
    const bool saysOff = output.find("FileVault is Off") != std::string_view::npos;
    FUZZ_CHECK(on.has_value() == (saysOn || saysOff));
    FUZZ_CHECK(!on || *on == saysOn);

    // The authenticated-restart answer is one word among blanks: four letters for true,
    // five for false; more blanks around it or another letter case change nothing.
    const auto supported = FileVaultParser::supportsAuthRestart(output);
    if (supported) {
        FUZZ_CHECK(std::all_of(output.begin(), output.end(),
                               [](char c) { return isBlank(c) || isLetter(c); }));
        const auto letters = std::count_if(output.begin(), output.end(), isLetter);
        FUZZ_CHECK(letters == (*supported ? 4 : 5));
    }
    FUZZ_CHECK(FileVaultParser::supportsAuthRestart(" \r\n" + std::string(output) + "\t\n") ==
               supported);
    FUZZ_CHECK(FileVaultParser::supportsAuthRestart(caseSwapped(output)) == supported);
    return 0;
}
