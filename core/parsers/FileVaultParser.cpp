#include "core/parsers/FileVaultParser.h"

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

} // namespace quellin::FileVaultParser
