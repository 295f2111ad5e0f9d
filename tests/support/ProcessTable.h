#pragma once

// Reading the process table under /proc in tests. Processes come and go while it is read:
// one that exits between listing and reading, or in the middle of a read, is simply not
// there any more, never an error.

#include "core/base/Files.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace quellin::testing {

/// A file of the process table; empty when the process (or the file) is gone.
inline std::string readProcessFile(const std::string& path) {
    return readWholeFile(path).value_or("");
}

struct ProcessState {
    char state = 0;
    pid_t parent = 0;
    pid_t group = 0;
    pid_t session = 0;
};

/// The state letter, parent, process group and session of `pid`; nothing once it is gone.
inline std::optional<ProcessState> processState(pid_t pid) {
    const auto stat = readProcessFile("/proc/" + std::to_string(pid) + "/stat");
    const auto afterName = stat.rfind(')');
    if (afterName == std::string::npos) {
        return std::nullopt;
    }
    std::istringstream fields(stat.substr(afterName + 1));
    ProcessState state;
    fields >> state.state >> state.parent >> state.group >> state.session;
    if (!fields) {
        return std::nullopt;
    }
    return state;
}

/// True when `pid` has exited (reaped, zombie or dying).
inline bool isDead(pid_t pid) {
    const auto state = processState(pid);
    return !state || state->state == 'Z' || state->state == 'X';
}

/// The process ids listed in /proc at the moment of reading.
inline std::vector<pid_t> processIds() {
    std::vector<pid_t> pids;
    std::error_code error;
    for (std::filesystem::directory_iterator entry("/proc", error), end; !error && entry != end;
         entry.increment(error)) {
        const auto name = entry->path().filename().string();
        if (!name.empty() &&
            std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            pids.push_back(static_cast<pid_t>(std::stol(name)));
        }
    }
    return pids;
}

/// Children of this process in any state, zombies included.
inline std::vector<pid_t> childrenOfThisProcess() {
    std::vector<pid_t> children;
    for (const pid_t pid : processIds()) {
        if (const auto state = processState(pid); state && state->parent == ::getpid()) {
            children.push_back(pid);
        }
    }
    return children;
}

/// Live processes (not zombies) whose environment holds `marker`.
inline std::vector<pid_t> liveProcessesMarked(const std::string& marker) {
    std::vector<pid_t> marked;
    for (const pid_t pid : processIds()) {
        if (readProcessFile("/proc/" + std::to_string(pid) + "/environ").find(marker) !=
                std::string::npos &&
            !isDead(pid)) {
            marked.push_back(pid);
        }
    }
    return marked;
}

/// The number of descriptors this process has open.
inline std::size_t openDescriptorCount() {
    std::size_t count = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator entry("/proc/self/fd", error), end;
         !error && entry != end; entry.increment(error)) {
        ++count;
    }
    return count;
}

} // namespace quellin::testing
