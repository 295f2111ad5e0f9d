#pragma once

// Everything here is free of the GUI toolkit: the text jobs run in the launcher, which maps
// none of its libraries.

#include "core/base/Lang.h"
#include "core/base/Time.h"
#include "core/entry/CommandLine.h"

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

namespace quellin {

/// What a command-line job needs from outside: the streams, the language, the clock, the
/// path of the running program and its arguments (the program's own path first).
struct JobContext {
    std::ostream& out;
    std::ostream& err;
    Lang lang;
    std::function<Time()> now;
    std::string executablePath;
    std::vector<std::string> arguments;
};

/// The jobs that draw or show windows: only the window program, which loads the GUI
/// toolkit, runs them.
using WindowJob =
    std::variant<CommandLine::SnapshotPulse, CommandLine::ShowPulse, CommandLine::ShowMoveGuidance,
                 CommandLine::SnapshotGuide, CommandLine::RunApplication>;

/// Every other job: text on the standard streams and files, no toolkit.
using TextJob =
    std::variant<CommandLine::PrintMenu, CommandLine::PrintSafeRestart,
                 CommandLine::PrintKeyDeposit, CommandLine::PrintUpdates, CommandLine::PrintJson,
                 CommandLine::PrintPlace, CommandLine::LoginItem, CommandLine::Help,
                 CommandLine::Version, CommandLine::UsageError, CommandLine::PrintGuide>;

/// `job` as the kind it is. Every job is of exactly one kind; a new job that is given
/// neither does not compile.
std::variant<TextJob, WindowJob> kindOf(const CommandLine::Job& job);

/// True for the jobs that run until they are quit (the application and the shown windows):
/// they write their output as it comes.
bool isInteractive(const WindowJob& job);

/// Runs one text job and returns the process's exit status.
int runTextJob(const TextJob& job, const JobContext& context);

/// For the jobs that check the Mac: when QUELLIN_SYSTEM_ROOT names no folder a simulated Mac
/// can be read from, says so on the error stream and gives the exit status (2); else nothing.
std::optional<int> refuseUnreadableRoot(const JobContext& context);

} // namespace quellin
