#include "core/parsers/SecureTokenParser.h"

namespace quellin::SecureTokenParser {

std::optional<bool> isEnabled(std::string_view output) {
    if (output.find("Secure token is ENABLED") != std::string_view::npos) {
        return true;
    }
    if (output.find("Secure token is DISABLED") != std::string_view::npos) {
        return false;
    }
    return std::nullopt;
}

} // namespace quellin::SecureTokenParser
