#pragma once

#include "core/base/Lang.h"
#include "core/base/Time.h"
#include "core/model/Facts.h"
#include "core/model/Report.h"

#include <optional>

/// The checks of the `away` group on a Linux computer: its Tailscale key and the free space
/// of the disk holding /.
namespace quellin::LinuxAwayChecks {

/// Present only while Tailscale runs with the state Running.
std::optional<CheckResult> tailscaleKey(const Facts& facts, Lang lang, Time now);

/// Always present: free space on the disk holding /.
CheckResult disk(const Facts& facts, const LinuxFacts& linuxFacts, Lang lang);

} // namespace quellin::LinuxAwayChecks
