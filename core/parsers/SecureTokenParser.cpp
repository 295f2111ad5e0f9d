/*
 * Hands saysWhich the two possible answer sentences, the one that means true first.
 */
#include "core/parsers/SecureTokenParser.h"

#include "core/base/TextLines.h"

namespace quellin::SecureTokenParser {

std::optional<bool> isEnabled(std::string_view output) {
    return saysWhich(output, "Secure token is ENABLED", "Secure token is DISABLED");
}

} // namespace quellin::SecureTokenParser
