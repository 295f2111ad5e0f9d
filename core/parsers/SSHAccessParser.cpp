#include "core/parsers/SSHAccessParser.h"

#include "core/base/TextLines.h"

#include <string>

namespace quellin::SSHAccessParser {

std::optional<bool> allowsUser(std::int32_t status, std::string_view output) {
    const auto answer = asciiLowercased(fullyTrimmed(output));
    // "no" after "yes", and the exit status only when the text starts with neither word.
    if (answer.starts_with("yes")) {
        return true;
    }
    if (answer.starts_with("no")) {
        return false;
    }
    if (status == 64) {
        return true;
    }
    if (answer.find("not found") != std::string::npos) {
        return true;
    }
    return std::nullopt;
}

} // namespace quellin::SSHAccessParser
