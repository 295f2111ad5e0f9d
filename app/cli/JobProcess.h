#pragma once

#include "app/cli/CommandLineJobs.h"

#include <functional>
#include <string>
#include <vector>

/// What both programs, the launcher and the window program, do around the one job a process
/// runs. Free of the GUI toolkit.
namespace quellin::JobProcess {

/// The path of the running executable (`argument0` when the system cannot tell). A program
/// replaced while it runs (a package upgrade) is named by its path all the same.
std::string ownPath(const char* argument0);

/// Runs `job` as the whole process: standard output held (a closed one is taken by the null
/// device, so no file the job opens gets its number), tools' orphans adopted and ended, the
/// output of a job that is not `interactive` kept until it is complete and written in one go.
/// Returns the process's exit status: the job's, or 1 when its output could not be written.
int run(const std::vector<std::string>& arguments, const std::string& executablePath,
        bool interactive, const std::function<int(const JobContext&)>& job);

} // namespace quellin::JobProcess
