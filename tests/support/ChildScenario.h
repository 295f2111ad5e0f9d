#pragma once

// Running a scenario that might block for good in a child process, so that a hang fails the
// test instead of stopping the suite.

#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace quellin::testing {

/// Runs `scenario` in a forked child that is ended by SIGALRM after `seconds`; gives its exit
/// code, or 128 plus the signal that ended it (142: it hung).
inline int inChild(const std::function<int()>& scenario, unsigned seconds = 60) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(seconds);
        ::_exit(scenario());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) {
        return -1;
    }
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

} // namespace quellin::testing
