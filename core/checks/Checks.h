#pragma once

// What every check shares: the one way to build a result and the thresholds the checks
// compare against.

#include "core/base/Lang.h"
#include "core/base/Time.h"
#include "core/model/Facts.h"
#include "core/model/Report.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quellin::Checks {

/// Fewer whole days than this left on this Mac's Tailscale key is a warning.
inline constexpr int keyExpiryWarningDays = 14;

/// Less free space on the startup disk than this (decimal bytes) is a warning.
inline constexpr std::int64_t lowDiskBytes = 10'000'000'000;

/// Whole days from `now` to a later `expiry`, rounded down, without overflow for any two
/// representable times.
std::int64_t wholeDaysUntil(Time expiry, Time now);

/// Tailscale's own warnings, each on a line of its own after a detail; empty without any.
std::string healthSuffix(const TailscaleState::Running& running);

/// The first of `names` and how many more there are: en "A and 2 more", ja "A ほか2件".
std::string firstAndMore(const std::vector<std::string>& names, Lang lang);

/// A result for `id` under its fixed group, without steps. Every check builds its outcome
/// with this so that a result can never carry another check's group.
CheckResult result(CheckID id, Level level, std::string title, std::string detail,
                   std::optional<std::string> fix = std::nullopt,
                   std::optional<std::string> settingsURL = std::nullopt);

} // namespace quellin::Checks
