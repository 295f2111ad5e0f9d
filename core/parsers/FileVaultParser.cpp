#include "core/parsers/FileVaultParser.h"

#include "core/base/TextLines.h"

namespace quellin::FileVaultParser {

std::optional<bool> isOn(std::string_view output) {
    if (output.find("FileVault is On") != std::string_view::npos) {
        return true;
    }
    if (output.find("FileVault is Off") != std::string_view::npos) {
        return false;
    }
    return std::nullopt;
}

std::optional<bool> supportsAuthRestart(std::string_view output) {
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
