#pragma once

#include "core/base/Lang.h"
#include "core/base/Time.h"
#include "core/entry/Snapshot.h"
#include "core/model/Facts.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Four canned scenarios of one Mac on its way to being ready for unlocking over SSH, for
/// rendering the guide without touching the system and as fixed test inputs.
namespace quellin::Samples {

/// "start", "partway", "ready", "confirmed".
const std::vector<std::string>& names();

/// The fixed identity every scenario uses.
LocalIdentity identity();

/// The scenario's facts, or nothing for a name that is not a scenario (compared exactly).
std::optional<Facts> facts(std::string_view name, Time now);

/// The scenario evaluated through the pure snapshot; the stored preferences are not read.
std::optional<Snapshot> snapshot(std::string_view name, Lang lang, Time now);

} // namespace quellin::Samples
