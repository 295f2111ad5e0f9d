#include "core/platform/DetachedProcess.h"

#include "core/platform/CommandRunner.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace quellin::DetachedProcess {

namespace {

// Between fork and exec only async-signal-safe calls are allowed (other threads may have
// held any lock at the moment of the fork), so everything below is plain system calls.

[[noreturn]] void failChild(int report, int error) {
    // Nothing can be done about a failed report: the parent then sees no error and the
    // intermediate's exit status is all that is left.
    [[maybe_unused]] const auto written = ::write(report, &error, sizeof error);
    ::_exit(127);
}

void resetSignals() {
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    for (int signal = 1; signal < NSIG; ++signal) {
        ::sigaction(signal, &standard, nullptr); // fails harmlessly for KILL and STOP
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

void streamsToNullDevice(int report) {
    const int null = ::open("/dev/null", O_RDWR);
    if (null < 0) {
        failChild(report, errno);
    }
    for (int stream = STDIN_FILENO; stream <= STDERR_FILENO; ++stream) {
        if (::dup2(null, stream) < 0) {
            failChild(report, errno);
        }
    }
    if (null > STDERR_FILENO) {
        ::close(null);
    }
#if defined(SYS_close_range) && defined(CLOSE_RANGE_CLOEXEC)
    // Whatever another part of this process opened without close-on-exec stays here too;
    // the report pipe is already close-on-exec, so a successful exec closes it.
    ::syscall(SYS_close_range, STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC);
#endif
}

[[noreturn]] void runGrandchild(const char* path, char* const* argv, int report) {
    resetSignals();
    streamsToNullDevice(report);
    if (::chdir("/") != 0) {
        failChild(report, errno);
    }
    ::execve(path, argv, environ);
    failChild(report, errno);
}

[[noreturn]] void runIntermediate(const char* path, char* const* argv, int report) {
    // A session of its own: no terminal of ours, no signal sent to our process group.
    if (::setsid() < 0) {
        failChild(report, errno);
    }
    const pid_t program = ::fork();
    if (program < 0) {
        failChild(report, errno);
    }
    if (program == 0) {
        runGrandchild(path, argv, report);
    }
    // The program is handed to the system's reaper the moment this process ends.
    ::_exit(0);
}

std::string absolute(const std::string& path) {
    if (path.starts_with('/')) {
        return path;
    }
    std::string folder(4096, '\0');
    if (::getcwd(folder.data(), folder.size()) == nullptr) {
        return path;
    }
    folder.resize(std::strlen(folder.c_str()));
    return folder + "/" + path;
}

std::string startFailure(const std::string& path, int error) {
    return "could not start " + path + ": " + std::strerror(error);
}

// Starts `program` (an absolute path) through a short-lived intermediate of this process.
std::optional<std::string> startHere(const std::string& program,
                                     const std::vector<std::string>& arguments) {
    std::vector<std::string> owned{program};
    owned.insert(owned.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& argument : owned) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    int report[2];
#if defined(__linux__)
    if (::pipe2(report, O_CLOEXEC) != 0) {
        return startFailure(program, errno);
    }
#else
    if (::pipe(report) != 0) {
        return startFailure(program, errno);
    }
    ::fcntl(report[0], F_SETFD, FD_CLOEXEC);
    ::fcntl(report[1], F_SETFD, FD_CLOEXEC);
#endif
    const pid_t intermediate = ::fork();
    if (intermediate == 0) {
        ::close(report[0]);
        runIntermediate(program.c_str(), argv.data(), report[1]);
    }
    const int forkError = errno;
    ::close(report[1]);
    if (intermediate < 0) {
        ::close(report[0]);
        return startFailure(program, forkError);
    }
    int status = 0;
    while (::waitpid(intermediate, &status, 0) < 0 && errno == EINTR) {
    }
    // The report pipe ends when the program's exec closed it (success) or carries the
    // error of the step that failed.
    int error = 0;
    ssize_t got = 0;
    do {
        got = ::read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    if (got == static_cast<ssize_t>(sizeof error)) {
        return startFailure(program, error);
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return "could not start " + program;
    }
    return std::nullopt;
}

// A request to the helper is the program and its arguments, each ended by NUL; the answer
// is "0", or "1" followed by why the program did not start.
constexpr std::size_t requestLimit = 64 * 1024;

struct Helper {
    std::mutex mutex;
    int socket = -1;
};

Helper& helper() {
    static Helper* const instance = new Helper;
    return *instance;
}

std::string encoded(const std::string& program, const std::vector<std::string>& arguments) {
    std::string request = program + '\0';
    for (const auto& argument : arguments) {
        request += argument + '\0';
    }
    return request;
}

std::vector<std::string> decoded(const std::string& request) {
    std::vector<std::string> words;
    std::size_t from = 0;
    for (auto end = request.find('\0'); end != std::string::npos; end = request.find('\0', from)) {
        words.push_back(request.substr(from, end - from));
        from = end + 1;
    }
    return words;
}

// The helper's life: one request at a time, until this process hangs up. It was made from a
// process with a single thread, so it may allocate freely.
[[noreturn]] void serve(int socket) {
    std::string buffer(requestLimit, '\0');
    for (;;) {
        const auto got = ::recv(socket, buffer.data(), buffer.size(), 0);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            ::_exit(0);
        }
        const auto words = decoded(buffer.substr(0, static_cast<std::size_t>(got)));
        std::string answer = "1no program named";
        if (!words.empty()) {
            const auto failure =
                startHere(words.front(), std::vector<std::string>(words.begin() + 1, words.end()));
            answer = failure ? "1" + *failure : "0";
        }
        while (::send(socket, answer.data(), answer.size(), MSG_NOSIGNAL) < 0 && errno == EINTR) {
        }
    }
}

[[noreturn]] void becomeHelper(int socket) {
    resetSignals();
    const int null = ::open("/dev/null", O_RDWR);
    for (int stream = STDIN_FILENO; stream <= STDERR_FILENO; ++stream) {
        if (null >= 0) {
            ::dup2(null, stream);
        }
    }
    // Nothing of this process but the socket: no pipe or file another program waits on.
    constexpr int kept = STDERR_FILENO + 1;
    if (socket != kept && ::dup2(socket, kept) != kept) {
        ::_exit(1);
    }
    ::fcntl(kept, F_SETFD, FD_CLOEXEC);
#if defined(SYS_close_range)
    ::syscall(SYS_close_range, kept + 1, ~0U, 0);
#else
    for (int fd = kept + 1, last = static_cast<int>(::sysconf(_SC_OPEN_MAX)); fd < last; ++fd) {
        ::close(fd);
    }
#endif
    if (::chdir("/") != 0) {
        ::_exit(1);
    }
    serve(kept);
}

// Asks the helper to start `program`; nothing when there is no helper to ask (any more).
std::optional<std::optional<std::string>>
startThroughHelper(const std::string& program, const std::vector<std::string>& arguments) {
    auto& state = helper();
    const std::lock_guard lock(state.mutex);
    if (state.socket < 0) {
        return std::nullopt;
    }
    const auto request = encoded(program, arguments);
    if (request.size() > requestLimit) {
        return std::optional<std::string>("could not start " + program +
                                          ": the arguments are too long");
    }
    std::string answer(4096, '\0');
    ssize_t got = -1;
    if (::send(state.socket, request.data(), request.size(), MSG_NOSIGNAL) ==
        static_cast<ssize_t>(request.size())) {
        do {
            got = ::recv(state.socket, answer.data(), answer.size(), 0);
        } while (got < 0 && errno == EINTR);
    }
    if (got <= 0) {
        // The helper is gone; programs are started here from now on.
        ::close(state.socket);
        state.socket = -1;
        return std::nullopt;
    }
    answer.resize(static_cast<std::size_t>(got));
    if (answer == "0") {
        return std::optional<std::string>();
    }
    return std::optional<std::string>(answer.substr(1));
}

} // namespace

std::optional<std::string> start(const std::string& path,
                                 const std::vector<std::string>& arguments) {
    // The program starts in "/", so a relative path has to be resolved here.
    const auto program = absolute(path);
    if (!CommandRunner::isExecutableFile(program)) {
        return program + " is not an executable file";
    }
    if (const auto answered = startThroughHelper(program, arguments)) {
        return *answered;
    }
    return startHere(program, arguments);
}

bool startHelper() {
    auto& state = helper();
    const std::lock_guard lock(state.mutex);
    if (state.socket >= 0) {
        return true;
    }
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) {
        return false;
    }
    const pid_t intermediate = ::fork();
    if (intermediate == 0) {
        ::close(ends[0]);
        // A session of its own: no terminal of ours, no signal sent to our process group.
        ::setsid();
        const pid_t made = ::fork();
        if (made == 0) {
            becomeHelper(ends[1]);
        }
        // The helper is handed to the system's reaper the moment this process ends.
        ::_exit(made < 0 ? 1 : 0);
    }
    ::close(ends[1]);
    int status = 0;
    while (intermediate > 0 && ::waitpid(intermediate, &status, 0) < 0 && errno == EINTR) {
    }
    if (intermediate < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        ::close(ends[0]);
        return false;
    }
    state.socket = ends[0];
    return true;
}

} // namespace quellin::DetachedProcess
