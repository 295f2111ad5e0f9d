#pragma once

// FileVault's state as `fdesetup status` prints it.

#include <optional>
#include <string_view>

namespace quellin::FileVaultParser {

/// True when the output says "FileVault is On", false when it says "FileVault is Off"
/// (also while encryption is still pending), nothing otherwise.
std::optional<bool> isOn(std::string_view output);

} // namespace quellin::FileVaultParser
