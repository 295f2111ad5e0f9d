#include "core/platform/ChildReaper.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <vector>

namespace quellin::ChildReaper {

namespace {

using Clock = std::chrono::steady_clock;

// A child killed with SIGKILL can take a moment to become reapable (e.g. while it leaves
// an uninterruptible wait); it is looked at again this often.
constexpr auto retryInterval = std::chrono::milliseconds(20);

struct Pending {
    pid_t child;
    Clock::time_point due;
    bool killed;
};

struct Reaper {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Pending> pending;
    bool threadRunning = false;
};

// Never destroyed: a detached thread may still use it while static objects are torn down
// at exit.
Reaper& reaper() {
    static Reaper* const instance = new Reaper;
    return *instance;
}

enum class Outcome { reaped, notYet };

Outcome reap(pid_t child) {
    int status = 0;
    for (;;) {
        const auto result = ::waitpid(child, &status, WNOHANG);
        if (result == child)
            return Outcome::reaped;
        if (result == 0)
            return Outcome::notYet;
        if (errno == EINTR)
            continue;
        // ECHILD: someone else has waited for it; nothing is left to do.
        return Outcome::reaped;
    }
}

// The group is killed while its leader is still unreaped: as long as the leader's pid is
// taken, the group id cannot have passed to an unrelated process.
void killGroup(pid_t child) {
    ::kill(-child, SIGKILL);
}

void serve() {
    auto& state = reaper();
    std::unique_lock lock(state.mutex);
    while (!state.pending.empty()) {
        auto earliest = state.pending.front().due;
        for (const auto& entry : state.pending) {
            if (entry.due < earliest)
                earliest = entry.due;
        }
        if (state.changed.wait_until(lock, earliest) == std::cv_status::no_timeout)
            continue;
        const auto now = Clock::now();
        std::erase_if(state.pending, [&](Pending& entry) {
            if (entry.due > now)
                return false;
            if (!entry.killed) {
                killGroup(entry.child);
                entry.killed = true;
            }
            if (reap(entry.child) == Outcome::reaped)
                return true;
            entry.due = now + retryInterval;
            return false;
        });
    }
    state.threadRunning = false;
}

} // namespace

void takeOver(pid_t child, double graceSeconds) {
    if (child <= 0)
        return;
    const auto grace = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(graceSeconds > 0 ? graceSeconds : 0));
    auto& state = reaper();
    {
        std::lock_guard lock(state.mutex);
        state.pending.push_back({child, Clock::now() + grace, false});
        state.changed.notify_one();
        if (state.threadRunning)
            return;
        try {
            std::thread(serve).detach();
            state.threadRunning = true;
            return;
        } catch (const std::system_error&) {
            state.pending.pop_back();
        }
    }
    // Without a thread of its own the child is killed at once and waited for here; a killed
    // process is reapable almost immediately.
    killGroup(child);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace quellin::ChildReaper
