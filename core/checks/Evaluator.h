#pragma once

#include "core/base/Lang.h"
#include "core/base/Time.h"
#include "core/model/Facts.h"
#include "core/model/Report.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quellin::Evaluator {

/// Fewer whole days than this left on this Mac's Tailscale key is a warning.
inline constexpr int keyExpiryWarningDays = 14;

/// Less free space on the startup disk than this (decimal bytes) is a warning.
inline constexpr std::int64_t lowDiskBytes = 10'000'000'000;

/// The results for `facts` in evaluation order; a check that does not apply to this Mac is
/// left out. `now` is the evaluation time (it dates the Tailscale key). Pure: the same
/// arguments always give the same results.
std::vector<CheckResult> evaluate(const Facts& facts, Lang lang, Time now);

/// A result for `id` under its fixed group, without steps. Every check builds its outcome
/// with this so that a result can never carry another check's group.
CheckResult result(CheckID id, Level level, std::string title, std::string detail,
                   std::optional<std::string> fix = std::nullopt,
                   std::optional<std::string> settingsURL = std::nullopt);

} // namespace quellin::Evaluator
