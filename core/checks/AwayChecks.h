#pragma once

#include "core/base/Lang.h"
#include "core/base/Time.h"
#include "core/model/Facts.h"
#include "core/model/Report.h"

#include <optional>

/// The checks of the `away` group: things that cut the Mac off by themselves while nobody
/// is at home.
namespace quellin::AwayChecks {

/// Expiry of this Mac's Tailscale key as of `now`. Only when Tailscale answered with the
/// state word "Running" (online or not); in every other state there is nothing, because the
/// `tailscale` check already reports the problem. No expiry is `ok`; an expiry at or before
/// `now` is `fail`; otherwise the whole days left (rounded down) are `ok` from
/// `Checks::keyExpiryWarningDays` on and `warn` below.
std::optional<CheckResult> tailscaleKey(const Facts& facts, Lang lang, Time now);

/// Free space on the startup disk in decimal gigabytes (rounded down): `ok` from
/// `Checks::lowDiskBytes` on, `warn` below, `info` when it could not be read.
CheckResult disk(const Facts& facts, Lang lang);

} // namespace quellin::AwayChecks
