#pragma once

// Starting a child process in a clean state: nothing of this process's descriptors, signal
// settings or process group reaches the tool it runs.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace quellin::ChildProcess {

/// Starts the executable at `path` with `arguments` (argv[0] is `path`; no shell, no search of
/// PATH) as the leader of a new process group, with default dispositions for every signal and
/// an empty signal mask. Standard input is the null device; standard output goes to
/// `outputFd`, or to the null device when it is negative; standard error joins the output
/// when `includeStandardError` is set and there is an output, else it goes to the null device.
/// No other descriptor is passed on. A non-empty `environment` is laid over this process's
/// environment (given entries win); an empty one leaves it as it is. `outputFd`, when given,
/// must be above 2. Gives the child's pid, or nothing when it could not be started.
std::optional<pid_t> spawn(const std::string& path, const std::vector<std::string>& arguments,
                           const std::map<std::string, std::string>& environment, int outputFd,
                           bool includeStandardError);

/// The exit status a `waitpid` status stands for: the code the process exited with, or 128
/// plus the number of the signal that ended it.
std::int32_t exitStatus(int waitStatus);

} // namespace quellin::ChildProcess
