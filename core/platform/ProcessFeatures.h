#pragma once

// What the system offers for following child processes, decided when the program is built.
// Linux has both; macOS has neither. The build option QUELLIN_PORTABLE_PROCESSES turns both
// off on Linux too, so the paths a Mac takes are built, run and tested here.

#include <sys/syscall.h>

#if defined(__linux__) && !defined(QUELLIN_PORTABLE_PROCESSES)
/// Orphaned descendants can be handed to this process (prctl PR_SET_CHILD_SUBREAPER), and
/// its children can be listed from /proc.
#define QUELLIN_CHILD_SUBREAPER 1
#if defined(SYS_pidfd_open)
/// A child's exit can be waited for on a descriptor (pidfd_open, Linux 5.3 and later).
#define QUELLIN_EXIT_DESCRIPTOR 1
#endif
#endif
