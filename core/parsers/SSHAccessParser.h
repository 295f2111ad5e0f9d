#pragma once

// Whether the user may log in over SSH, from `dseditgroup -o checkmember -m USER
// com.apple.access_ssh`.

#include <cstdint>
#include <optional>
#include <string_view>

namespace quellin::SSHAccessParser {

/// Yes when the answer begins with "yes", no when it begins with "no" (case ignored).
/// Otherwise yes when dseditgroup exited 64 or said "not found" — without the access
/// group every user may log in — and nothing for anything else.
std::optional<bool> allowsUser(std::int32_t status, std::string_view output);

} // namespace quellin::SSHAccessParser
