#pragma once

// What every check shares: the one way to build a result and the thresholds the checks
// compare against.

#include "core/model/Report.h"

#include <cstdint>
#include <optional>
#include <string>

namespace quellin::Checks {

/// Fewer whole days than this left on this Mac's Tailscale key is a warning.
inline constexpr int keyExpiryWarningDays = 14;

/// Less free space on the startup disk than this (decimal bytes) is a warning.
inline constexpr std::int64_t lowDiskBytes = 10'000'000'000;

/// A result for `id` under its fixed group, without steps. Every check builds its outcome
/// with this so that a result can never carry another check's group.
CheckResult result(CheckID id, Level level, std::string title, std::string detail,
                   std::optional<std::string> fix = std::nullopt,
                   std::optional<std::string> settingsURL = std::nullopt);

} // namespace quellin::Checks
