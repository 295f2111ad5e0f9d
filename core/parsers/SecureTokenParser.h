#pragma once

// Whether the user holds a secure token, from `sysadminctl -secureTokenStatus USER` with
// its standard error (where sysadminctl writes the answer).

#include <optional>
#include <string_view>

namespace quellin::SecureTokenParser {

/// True for "Secure token is ENABLED", false for "Secure token is DISABLED", else nothing.
std::optional<bool> isEnabled(std::string_view output);

} // namespace quellin::SecureTokenParser
