#pragma once

// Running a system tool once, with a time limit, and taking what it printed.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quellin::CommandRunner {

/// What a tool that ran to the end left behind.
struct ToolOutput {
    /// Its exit status; 128 plus the signal number when a signal ended it.
    std::int32_t status = 0;
    /// Everything it printed, decoded as UTF-8 (ill-formed bytes become U+FFFD).
    std::string output;

    bool operator==(const ToolOutput&) const = default;
};

/// The most output taken from one tool; a tool that prints more gives no result.
inline constexpr std::size_t outputLimitBytes = std::size_t{64} * 1024 * 1024;

/// How long a tool that was given up on has between the termination request (SIGTERM to its
/// process group) and the kill (SIGKILL to the group).
inline constexpr double terminationGraceSeconds = 2.0;

/// Whether `path` names a regular file the current user may execute.
bool isExecutableFile(const std::string& path);

/// Runs the executable at `path` (no shell, no search of PATH) with `arguments` and gives its
/// exit status and output, or nothing when no complete result could be had. Blocks the
/// calling thread; safe to call from several threads at once.
///
/// - `path` must name a regular file executable by this process; otherwise nothing is started.
/// - Standard input is the null device. Standard output goes to the capture; standard error
///   joins it (in the order written) when `includeStandardError` is set, else it is discarded.
/// - An empty `environment` leaves the inherited environment as it is; otherwise the child
///   gets this process's environment with the given entries added or replacing inherited
///   ones. A name that is empty or holds '=' or NUL, or a value holding NUL, starts nothing.
/// - The child gets only descriptors 0–2, default signal dispositions, an empty signal mask,
///   and its own process group.
/// - `timeoutSeconds` bounds the wait for the end of output (a limit that is not positive
///   starts nothing). When it passes, or the output grows past `outputLimit`, the
///   child's process group is asked to terminate and nothing is returned at once; the group
///   is killed after `terminationGraceSeconds` and the child reaped in the background.
/// - After the end of output the exit is waited for until the limit, but at least one more
///   second; a child that has not exited by then is given up on in the same way.
/// - Once `ChildReaper::stopAll` has been called, nothing is started and nothing is
///   returned; a run in progress then ends within a tenth of a second, its tool killed.
std::optional<ToolOutput> run(const std::string& path, const std::vector<std::string>& arguments,
                              bool includeStandardError,
                              const std::map<std::string, std::string>& environment,
                              double timeoutSeconds, std::size_t outputLimit = outputLimitBytes);

/// Runs the executable at `path` with `arguments`, all three standard streams on the null
/// device, and gives its exit status (as in `ToolOutput::status`), or nothing when it could
/// not be started or did not exit within `timeoutSeconds`. `environment` and the treatment
/// of the child and of a tool that is given up on are those of `run`.
std::optional<std::int32_t> runForStatus(const std::string& path,
                                         const std::vector<std::string>& arguments,
                                         const std::map<std::string, std::string>& environment,
                                         double timeoutSeconds);

} // namespace quellin::CommandRunner
