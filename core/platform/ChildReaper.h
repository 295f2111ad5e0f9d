#pragma once

// Children that were given up on still have to be stopped and waited for, but not by the
// caller that gave up on them: a long-running process must neither block past its time
// limits nor gather zombies. And a process on its way out must be able to end every child
// it started at once, wherever it is being waited for.

#include <chrono>
#include <functional>
#include <optional>
#include <sys/types.h>

namespace quellin::ChildReaper {

/// Starts a child with `spawn` (which gives the pid of a child that leads a process group of
/// its own, or nothing) and keeps it on the list of children that their starter waits for
/// itself with `reapIfExited`, so that `stopAll` reaches it and `reapOrphans` leaves it
/// alone. Gives nothing, and starts nothing, once `stopAll` has been called.
std::optional<pid_t> start(const std::function<std::optional<pid_t>()>& spawn);

/// Where waiting for a child from `start` stands.
struct Wait {
    enum class State {
        running, ///< not exited yet; still on the list
        exited,  ///< reaped now; `status` is what waitpid gave; off the list
        lost,    ///< no longer this process's to wait for (reaped elsewhere); off the list
    };
    State state = State::running;
    int status = 0;
};

/// Reaps `child`, from `start`, if it has exited; never blocks.
Wait reapIfExited(pid_t child);

/// Takes over `child`, from `start`, whose process group has just been asked to terminate
/// and which nobody has waited for yet. After `graceSeconds` the whole group is killed and
/// the child is reaped. Returns at once; the work is done by one process-wide thread that
/// exists only while children are pending and never holds the process open at exit. After
/// `stopAll` the group is killed and the child reaped at once.
void takeOver(pid_t child, double graceSeconds);

/// Kills, at once, the process groups of every child started and not yet reaped and of
/// every child taken over, and starts no child any more: every later `start` gives nothing.
/// For a process on its way out (quit, a termination signal), so that it neither waits for
/// its tools nor leaves them behind. Safe from any thread, not from a signal handler.
void stopAll();

/// Whether `stopAll` has been called. A wait for a child looks at it at least every
/// `stopCheckInterval`, and gives up once it is set.
bool stopped();
inline constexpr auto stopCheckInterval = std::chrono::milliseconds(100);

/// Makes this process the one that orphaned descendants are handed to (Linux: a child
/// subreaper), so that a tool's child that left its process group (setsid) and outlived the
/// tool can still be found by `endAll`. True where the system offers it. Elsewhere (macOS)
/// orphans pass to launchd, and only the tools' own process groups can be ended. A
/// long-running process that calls this must call `reapOrphans` now and then, and must
/// start programs that are to outlive it outside its tree (DetachedProcess::startHelper).
bool adoptOrphans();

/// Reaps the adopted orphans that have ended, leaving alone the children from `start` and
/// those taken over; never blocks. Nothing to do where orphans are not adopted.
void reapOrphans();

/// Before the process exits: `stopAll`, then reaps every child started or taken over; then,
/// where orphans are adopted, kills and reaps every remaining child of this process (adopted
/// orphans among them), again and again until none is left. Blocks until then (killed
/// processes go within moments).
void endAll();

} // namespace quellin::ChildReaper
