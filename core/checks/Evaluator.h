#pragma once

#include "core/base/Lang.h"
#include "core/base/Time.h"
#include "core/model/Facts.h"
#include "core/model/Report.h"

#include <vector>

namespace quellin::Evaluator {

/// The results for `facts` in evaluation order; a check that does not apply to this Mac is
/// left out. `now` is the evaluation time (it dates the Tailscale key). Pure: the same
/// arguments always give the same results.
std::vector<CheckResult> evaluate(const Facts& facts, Lang lang, Time now);

} // namespace quellin::Evaluator
