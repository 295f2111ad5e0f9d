#pragma once

// Starting a program that lives on its own: an application opened on the owner's behalf or
// a settings window, which must outlast neither more nor less than it wants to and must
// never be left for this process to wait for.

#include <optional>
#include <string>
#include <vector>

namespace quellin::DetachedProcess {

/// Starts the executable at `path` with `arguments` (argv[0] is `path`; no shell, no search
/// of PATH) and returns once it runs or has failed to. The program runs in a session of its
/// own, in the folder "/", with all three standard streams on the null device, no other
/// descriptor of this process, default signal dispositions and an empty signal mask; it
/// inherits this process's environment. It is started through a short-lived intermediate
/// process that is waited for at once, so the program is never this process's child: it
/// neither becomes a zombie here nor is stopped with this process. A relative `path` is
/// taken from the current folder. Nothing when the program was started, else why not.
std::optional<std::string> start(const std::string& path,
                                 const std::vector<std::string>& arguments);

/// Moves the starting of programs out of this process's tree: a small helper process is
/// made now and handed at once to the system (or to the session's reaper), and every later
/// `start` has it start the program. Programs started so are never this process's
/// descendants, so a process that adopts orphans (ChildReaper::adoptOrphans) neither
/// adopts them nor ends them when it ends. Call once, while this process has a single
/// thread, before it adopts orphans. The helper ends when this process does. False when no
/// helper could be made; `start` then starts programs itself, as it does when the helper
/// is gone.
bool startHelper();

} // namespace quellin::DetachedProcess
