#pragma once

// Children that were given up on still have to be stopped and waited for, but not by the
// caller that gave up on them: a long-running process must neither block past its time
// limits nor gather zombies.

#include <sys/types.h>

namespace quellin::ChildReaper {

/// Takes over `child`, a process started as the leader of its own process group whose group
/// has just been asked to terminate, and which nobody has waited for yet. After
/// `graceSeconds` the whole group is killed and the child is reaped. Returns at once; the
/// work is done by one process-wide thread that exists only while children are pending and
/// never holds the process open at exit.
void takeOver(pid_t child, double graceSeconds);

/// Makes this process the one that orphaned descendants are handed to (Linux: a child
/// subreaper), so that a tool's child that left its process group (setsid) and outlived the
/// tool can still be found by `endAll`. True where the system offers it. Elsewhere (macOS)
/// orphans pass to launchd, and only the tools' own process groups can be ended. A
/// long-running process that calls this must reap the orphans it adopts.
bool adoptOrphans();

/// Before the process exits: kills the process groups of all children taken over that are
/// still pending, without waiting for their grace time, and reaps them; then, on Linux,
/// kills and reaps every remaining child of this process (adopted orphans among them), again
/// and again until none is left. Blocks until then (killed processes go within moments).
void endAll();

} // namespace quellin::ChildReaper
