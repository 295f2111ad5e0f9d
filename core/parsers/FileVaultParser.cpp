/*
 * Reads the answers of `fdesetup` into yes, no or unknown.
 */
#include "core/parsers/FileVaultParser.h"

#include "core/base/TextLines.h"

namespace quellin::FileVaultParser {

std::optional<bool> isOn(std::string_view output) {
    return saysWhich(output, "FileVault is On", "FileVault is Off");
}

std::optional<bool> supportsAuthRestart(std::string_view output) {
    // The whole answer must match, so an error message containing "true" stays unknown.
    const auto answer = asciiLowercased(fullyTrimmed(output));
    if (answer == "true") {
        return true;
    }
    if (answer == "false") {
        return false;
    }
    return std::nullopt;
}

} // namespace quellin::FileVaultParser
