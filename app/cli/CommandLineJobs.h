#pragma once

#include "core/base/Lang.h"
#include "core/base/Time.h"
#include "core/entry/CommandLine.h"

#include <functional>
#include <ostream>
#include <string>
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

/// True for the jobs that run until they are quit (the application and the shown windows):
/// they write their output as it comes.
bool isInteractive(const CommandLine::Job& job);

/// Runs one job of the command line and returns the process's exit status.
int runJob(const CommandLine::Job& job, const JobContext& context);

} // namespace quellin
