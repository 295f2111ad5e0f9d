#include "core/platform/ChildReaper.h"

#include "core/base/Files.h"
#include "core/base/Numbers.h"
#include "core/platform/ProcessFeatures.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <dirent.h>
#include <limits>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#if defined(QUELLIN_CHILD_SUBREAPER)
#include <sys/prctl.h>
#endif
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

// Every child is reaped only while `mutex` is held, and leaves `started` or `pending` then:
// a pid on either list is still this process's child, so its process group id cannot have
// passed to an unrelated process, and signalling the group is safe.
struct Reaper {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Pending> pending;
    std::set<pid_t> started;
    bool threadRunning = false;
    // Read without the lock by the waits that poll it.
    std::atomic<bool> stopped = false;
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

void reapNow(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

#if defined(QUELLIN_CHILD_SUBREAPER)
// The parent named in /proc/PID/stat, after the command name in parentheses (which may hold
// any character); nothing once the process is gone.
std::optional<pid_t> parentOf(const std::string& pid) {
    const auto stat = readWholeFile("/proc/" + pid + "/stat", 4096);
    if (!stat) {
        return std::nullopt;
    }
    const auto close = stat->rfind(')');
    if (close == std::string::npos) {
        return std::nullopt;
    }
    std::istringstream fields(stat->substr(close + 1));
    char state = 0;
    long parent = 0;
    if (!(fields >> state >> parent)) {
        return std::nullopt;
    }
    return static_cast<pid_t>(parent);
}

// The children of this process, zombies included, as /proc lists them at this moment.
std::vector<pid_t> ownChildren() {
    std::vector<pid_t> children;
    DIR* processes = ::opendir("/proc");
    if (processes == nullptr) {
        return children;
    }
    const pid_t self = ::getpid();
    while (const dirent* entry = ::readdir(processes)) {
        const std::string name = entry->d_name;
        const auto pid = wholeNumber(name, std::numeric_limits<pid_t>::max());
        if (pid && parentOf(name) == self) {
            children.push_back(static_cast<pid_t>(*pid));
        }
    }
    ::closedir(processes);
    return children;
}
#endif

} // namespace

std::optional<pid_t> start(const std::function<std::optional<pid_t>()>& spawn) {
    auto& state = reaper();
    // Held while the child is started, so that no `stopAll` or `reapOrphans` can come
    // between its start and its place on the list.
    const std::lock_guard lock(state.mutex);
    if (state.stopped) {
        return std::nullopt;
    }
    const auto child = spawn();
    if (child && *child > 0) {
        state.started.insert(*child);
    }
    return child;
}

Wait reapIfExited(pid_t child) {
    auto& state = reaper();
    const std::lock_guard lock(state.mutex);
    for (;;) {
        int status = 0;
        const auto result = ::waitpid(child, &status, WNOHANG);
        if (result == child) {
            state.started.erase(child);
            return {Wait::State::exited, status};
        }
        if (result == 0) {
            return {Wait::State::running, 0};
        }
        if (errno != EINTR) {
            // ECHILD: reaped elsewhere (e.g. SIGCHLD set to be ignored).
            state.started.erase(child);
            return {Wait::State::lost, 0};
        }
    }
}

void takeOver(pid_t child, double graceSeconds) {
    if (child <= 0)
        return;
    const auto grace = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(graceSeconds > 0 ? graceSeconds : 0));
    auto& state = reaper();
    {
        std::lock_guard lock(state.mutex);
        if (state.started.erase(child) == 0) {
            return; // already reaped: its pid may belong to anyone now
        }
        if (!state.stopped) {
            ::kill(-child, SIGTERM);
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
        // Stopping, or without a thread of its own, the child is killed at once and waited
        // for here; a killed process is reapable almost immediately.
        killGroup(child);
    }
    reapNow(child);
}

void stopAll() {
    auto& state = reaper();
    const std::lock_guard lock(state.mutex);
    state.stopped = true;
    for (const pid_t child : state.started) {
        killGroup(child);
    }
    const auto now = Clock::now();
    for (auto& entry : state.pending) {
        killGroup(entry.child);
        entry.killed = true;
        entry.due = now;
    }
    state.changed.notify_one();
}

bool stopped() {
    return reaper().stopped;
}

bool adoptOrphans() {
#if defined(QUELLIN_CHILD_SUBREAPER)
    return ::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) == 0;
#else
    return false;
#endif
}

void reapOrphans() {
#if defined(QUELLIN_CHILD_SUBREAPER)
    auto& state = reaper();
    const std::lock_guard lock(state.mutex);
    for (const pid_t child : ownChildren()) {
        const bool pending =
            std::any_of(state.pending.begin(), state.pending.end(),
                        [child](const Pending& entry) { return entry.child == child; });
        if (!pending && !state.started.contains(child)) {
            reap(child);
        }
    }
#endif
}

void endAll() {
    stopAll();
    std::vector<Pending> pending;
    std::set<pid_t> started;
    {
        auto& state = reaper();
        const std::lock_guard lock(state.mutex);
        pending.swap(state.pending);
        started.swap(state.started);
        state.changed.notify_one(); // the thread finds nothing left and ends
    }
    // All of them were killed by `stopAll`; a starter still waiting finds its child gone.
    for (const auto& entry : pending) {
        reapNow(entry.child);
    }
    for (const pid_t child : started) {
        reapNow(child);
    }
#if defined(QUELLIN_CHILD_SUBREAPER)
    // Killing a process hands its own children to this one, so look again until none is
    // left. A child that is the leader of a group of its own takes that group with it.
    for (auto children = ownChildren(); !children.empty(); children = ownChildren()) {
        for (const pid_t child : children) {
            if (::getpgid(child) == child) {
                ::kill(-child, SIGKILL);
            }
            ::kill(child, SIGKILL);
        }
        for (const pid_t child : children) {
            reapNow(child);
        }
    }
#endif
}

} // namespace quellin::ChildReaper
