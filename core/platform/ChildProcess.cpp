#include "core/platform/ChildProcess.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace quellin::ChildProcess {

namespace {

class SpawnActions {
  public:
    SpawnActions() : m_ready(::posix_spawn_file_actions_init(&m_actions) == 0) {}
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    ~SpawnActions() {
        if (m_ready)
            ::posix_spawn_file_actions_destroy(&m_actions);
    }
    bool ready() const { return m_ready; }
    posix_spawn_file_actions_t* get() { return &m_actions; }

  private:
    posix_spawn_file_actions_t m_actions{};
    bool m_ready;
};

class SpawnAttributes {
  public:
    SpawnAttributes() : m_ready(::posix_spawnattr_init(&m_attributes) == 0) {}
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    ~SpawnAttributes() {
        if (m_ready)
            ::posix_spawnattr_destroy(&m_attributes);
    }
    bool ready() const { return m_ready; }
    posix_spawnattr_t* get() { return &m_attributes; }

  private:
    posix_spawnattr_t m_attributes{};
    bool m_ready;
};

// The child's standard streams: input from the null device; output into `outputFd`, or
// to the null device when it is negative; error alongside the output or to the null device.
bool setUpStreams(posix_spawn_file_actions_t* actions, int outputFd, bool includeStandardError) {
    bool ok =
        ::posix_spawn_file_actions_addopen(actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0) == 0;
    if (outputFd >= 0) {
        ok = ok && ::posix_spawn_file_actions_adddup2(actions, outputFd, STDOUT_FILENO) == 0;
    } else {
        ok = ok && ::posix_spawn_file_actions_addopen(actions, STDOUT_FILENO, "/dev/null", O_WRONLY,
                                                      0) == 0;
    }
    if (outputFd >= 0 && includeStandardError) {
        ok = ok && ::posix_spawn_file_actions_adddup2(actions, outputFd, STDERR_FILENO) == 0;
    } else {
        ok = ok && ::posix_spawn_file_actions_addopen(actions, STDERR_FILENO, "/dev/null", O_WRONLY,
                                                      0) == 0;
    }
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    // After the streams are in place, everything else goes: descriptors that other parts of
    // the process opened without close-on-exec must not leak into tools either. Without this
    // action (older C libraries) only close-on-exec protects them; on Apple systems the
    // POSIX_SPAWN_CLOEXEC_DEFAULT flag does the same job.
    ok = ok && ::posix_spawn_file_actions_addclosefrom_np(actions, STDERR_FILENO + 1) == 0;
#endif
    return ok;
}

// Default dispositions for every signal (an ignored SIGPIPE or SIGTERM of ours must not be
// inherited), nothing blocked, and a process group of its own so that giving up reaches
// whatever the tool started.
bool setUpAttributes(posix_spawnattr_t* attributes) {
    sigset_t all;
    sigset_t none;
    sigfillset(&all);
    sigemptyset(&none);
    short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP;
#if defined(POSIX_SPAWN_CLOEXEC_DEFAULT)
    flags |= POSIX_SPAWN_CLOEXEC_DEFAULT;
#endif
    return ::posix_spawnattr_setsigdefault(attributes, &all) == 0 &&
           ::posix_spawnattr_setsigmask(attributes, &none) == 0 &&
           ::posix_spawnattr_setpgroup(attributes, 0) == 0 &&
           ::posix_spawnattr_setflags(attributes, flags) == 0;
}

} // namespace

std::optional<pid_t> spawn(const std::string& path, const std::vector<std::string>& arguments,
                           const std::map<std::string, std::string>& environment, int outputFd,
                           bool includeStandardError) {
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    char* const* childEnvironment = environ;
    std::vector<std::string> merged;
    std::vector<char*> mergedPointers;
    if (!environment.empty()) {
        for (char* const* entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
            const std::string_view text(*entry);
            const auto name = text.substr(0, text.find('='));
            if (!environment.contains(std::string(name)))
                merged.emplace_back(text);
        }
        for (const auto& [name, value] : environment)
            merged.push_back(name + "=" + value);
        for (auto& entry : merged)
            mergedPointers.push_back(entry.data());
        mergedPointers.push_back(nullptr);
        childEnvironment = mergedPointers.data();
    }

    SpawnActions actions;
    SpawnAttributes attributes;
    if (!actions.ready() || !attributes.ready() ||
        !setUpStreams(actions.get(), outputFd, includeStandardError) ||
        !setUpAttributes(attributes.get())) {
        return std::nullopt;
    }
    pid_t pid = 0;
    if (::posix_spawn(&pid, path.c_str(), actions.get(), attributes.get(), argv.data(),
                      childEnvironment) != 0) {
        return std::nullopt;
    }
    return pid;
}

std::int32_t exitStatus(int waitStatus) {
    if (WIFSIGNALED(waitStatus))
        return 128 + WTERMSIG(waitStatus);
    return WEXITSTATUS(waitStatus);
}

} // namespace quellin::ChildProcess
