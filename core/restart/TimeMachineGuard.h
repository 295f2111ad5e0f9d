#pragma once

// Stopping a running Time Machine backup before a restart the product starts, and
// reading whether one runs.

#include "core/base/Lang.h"
#include "core/base/ShellQuote.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quellin::TimeMachineGuard {

/// The longest time, in seconds, a script waits for a backup to stop after asking it to.
inline constexpr int waitSeconds = 180;

/// Whether `tmutil status` output (the whole standard output) says a backup runs: true
/// when it contains "Running = 1" anywhere, else false when it contains "Running = 0",
/// else nothing (unreadable). Case-sensitive substring tests.
std::optional<bool> isRunning(std::string_view output);

/// The sentence that explains the guard inside the restart explanations.
std::string note(Lang lang);

/// The 17 script lines, without line terminators, that stop a running backup and wait
/// for it to stop. When it does not stop within `waitSeconds` they print an empty line
/// and `gaveUp`, and end the script with status 1, so nothing after them runs.
std::vector<std::string> stopLines(Lang lang, std::string_view gaveUp);

/// The quoting rule of every generated script (see core/base/ShellQuote.h).
using quellin::shellQuoted;

} // namespace quellin::TimeMachineGuard
