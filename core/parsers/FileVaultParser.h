#pragma once

// FileVault's state as `fdesetup status` prints it, and whether the Mac can restart past
// FileVault once, as `fdesetup supportsauthrestart` answers.

#include <optional>
#include <string_view>

namespace quellin::FileVaultParser {

/// True when the output says "FileVault is On", false when it says "FileVault is Off"
/// (also while encryption is still pending), nothing otherwise.
std::optional<bool> isOn(std::string_view output);

/// The answer of `fdesetup supportsauthrestart`: true or false when the whole output, without
/// surrounding spaces, tabs and line breaks, is "true" or "false" in any mix of upper and
/// lower case; nothing otherwise.
std::optional<bool> supportsAuthRestart(std::string_view output);

} // namespace quellin::FileVaultParser
