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

} // namespace quellin::ChildReaper
