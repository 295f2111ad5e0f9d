#include "core/platform/DetachedProcess.h"

#include "core/platform/CommandRunner.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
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

} // namespace

std::optional<std::string> start(const std::string& path,
                                 const std::vector<std::string>& arguments) {
    // The program starts in "/", so a relative path has to be resolved here.
    const auto program = absolute(path);
    if (!CommandRunner::isExecutableFile(program)) {
        return program + " is not an executable file";
    }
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

} // namespace quellin::DetachedProcess
