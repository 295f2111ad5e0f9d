#pragma once

#include "core/base/Lang.h"
#include "core/entry/Snapshot.h"
#include "core/model/Report.h"
#include "core/platform/System.h"

#include <optional>
#include <string>

/// What the printing flags of the command line write to standard output, as pure functions
/// of one check's snapshot.
namespace quellin::CommandOutput {

/// The menu rows as text, an empty line, then the version line for the running system.
std::string menu(const Snapshot& snapshot, const CheckIDSet& accepted, const OSVersion& os,
                 Lang lang);

/// The safe-restart offer: headline with its availability, explanation, then the script.
std::string safeRestart(const Snapshot& snapshot, Lang lang);

/// The key-deposit offer in the same shape.
std::string keyDeposit(const Snapshot& snapshot, Lang lang);

/// The pending updates, one tab-separated line each, "none" for an empty list, or "unknown"
/// when the list was unavailable.
std::string updates(const Snapshot& snapshot);

/// The unlock guide as the guide window shows it (`Guide::renderAsShown`), ending with a
/// line break.
std::string guide(const Snapshot& snapshot, Lang lang);

/// The report as pretty-printed UTF-8 JSON for scripts: one object with "product",
/// "version", "lang", "checkedAt", the accepted warnings, the "overall" level and the
/// "verdict" sentence as the menu states them (accepted warnings not counted), and
/// "results" in the report's keyed coding. Ends with a line break.
std::string json(const Snapshot& snapshot, const CheckIDSet& accepted, Lang lang);

} // namespace quellin::CommandOutput
