#pragma once

#include "core/base/Lang.h"
#include "core/base/Time.h"
#include "core/entry/CommandLine.h"

#include <functional>
#include <ostream>
#include <string>

namespace quellin {

/// What a command-line job needs from outside: the streams, the language, the clock and
/// the path of the running program.
struct JobContext {
    std::ostream& out;
    std::ostream& err;
    Lang lang;
    std::function<Time()> now;
    std::string executablePath;
};

/// Runs one job of the command line and returns the process's exit status.
int runJob(const CommandLine::Job& job, const JobContext& context);

} // namespace quellin
