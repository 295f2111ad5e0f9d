#include "core/platform/CommandRunner.h"

#include "core/base/Descriptor.h"
#include "core/base/Utf8.h"
#include "core/platform/ChildProcess.h"
#include "core/platform/ChildReaper.h"
#include "core/platform/ProcessFeatures.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace quellin::CommandRunner {

namespace {

using Clock = std::chrono::steady_clock;

// Limits longer than this (infinity included) are cut to it, so the deadline arithmetic
// stays in range; no tool is worth waiting a month for.
constexpr double longestLimitSeconds = 30.0 * 24 * 60 * 60;

// After the end of output the tool is normally on its way out. Its exit is waited for until
// the limit, but at least this long, so a tool that closes its output just before the limit
// still has its status read, while one that closes its output and keeps running cannot hold
// the caller much past the limit.
constexpr auto shortestExitWait = std::chrono::seconds(1);

// Where the system cannot wake the wait at the child's exit, checks for the exit start often
// and back off, so a quick exit is seen soon and a long wait costs a few wake-ups a second.
constexpr auto firstExitCheckPause = std::chrono::microseconds(200);
constexpr auto longestExitCheckPause = std::chrono::milliseconds(10);

constexpr std::size_t readChunkBytes = 64 * 1024;

Clock::time_point deadlineAfter(double seconds) {
    const auto limit = std::chrono::duration<double>(std::min(seconds, longestLimitSeconds));
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(limit);
}

bool holdsNul(const std::string& text) {
    return text.find('\0') != std::string::npos;
}

// Anything the kernel would silently cut at a NUL, or an entry that could not be set under
// its own name, is refused rather than run as something else.
bool wellFormed(const std::string& path, const std::vector<std::string>& arguments,
                const std::map<std::string, std::string>& environment) {
    if (holdsNul(path) || std::any_of(arguments.begin(), arguments.end(), holdsNul))
        return false;
    return std::none_of(environment.begin(), environment.end(), [](const auto& entry) {
        const auto& [name, value] = entry;
        return name.empty() || name.find('=') != std::string::npos || holdsNul(name) ||
               holdsNul(value);
    });
}

bool isExecutableRegularFile(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS) == 0;
}

struct Pipe {
    Descriptor readEnd;
    Descriptor writeEnd;
};

// A process that runs with a standard stream closed hands out 0–2 for new descriptors; the
// pipe is moved above them so the child's stream set-up cannot overwrite it.
int aboveStandardStreams(int fd) {
    if (fd > STDERR_FILENO)
        return fd;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    ::close(fd);
    return moved;
}

// Both ends are close-on-exec from the start, so a child that another thread starts at the
// same moment can never inherit them and hold this output open.
std::optional<Pipe> makePipe() {
    int ends[2];
#if defined(__linux__)
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return std::nullopt;
#else
    if (::pipe(ends) != 0)
        return std::nullopt;
    ::fcntl(ends[0], F_SETFD, FD_CLOEXEC);
    ::fcntl(ends[1], F_SETFD, FD_CLOEXEC);
#endif
    Pipe pipe{Descriptor(aboveStandardStreams(ends[0])), Descriptor(aboveStandardStreams(ends[1]))};
    if (pipe.readEnd.get() < 0 || pipe.writeEnd.get() < 0)
        return std::nullopt;
    // Only our end is non-blocking; the child's standard output stays an ordinary one.
    const int flags = ::fcntl(pipe.readEnd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(pipe.readEnd.get(), F_SETFL, flags | O_NONBLOCK) != 0) {
        return std::nullopt;
    }
    return pipe;
}

// A descriptor that becomes readable when the child `pid` exits (Linux 5.3 and later), so
// the wait for a tool that has closed its output wakes the moment it is gone. Tools that
// answer at once otherwise spend more time in the first pause than in running. Invalid
// where the system has none; the wait then checks at growing intervals.
Descriptor exitNotice(pid_t pid) {
#if defined(QUELLIN_EXIT_DESCRIPTOR)
    return Descriptor(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
#else
    static_cast<void>(pid);
    return Descriptor();
#endif
}

// What ended a wait for a descriptor.
enum class Woken { ready, stopped, timedOut, failed };

// Waits until `fd` is readable or `wait` has passed, but no longer than the interval at
// which a stop of all runs is looked for; an interrupted wait counts as timed out, so the
// caller looks again.
Woken waitFor(int fd, Clock::duration wait) {
    if (ChildReaper::stopped()) {
        return Woken::stopped;
    }
    const auto slice = std::clamp<std::chrono::milliseconds::rep>(
        std::chrono::ceil<std::chrono::milliseconds>(wait).count(), 0,
        ChildReaper::stopCheckInterval.count());
    pollfd watched{fd, POLLIN, 0};
    const int ready = ::poll(&watched, 1, static_cast<int>(slice));
    if (ready < 0) {
        return errno == EINTR ? Woken::timedOut : Woken::failed;
    }
    return ready > 0 ? Woken::ready : Woken::timedOut;
}

// A started child that is, in the end, always waited for: by this call when it exits in
// time, else by the reaper after its group was asked to terminate.
class StartedChild {
  public:
    explicit StartedChild(pid_t pid) : m_pid(pid) {}
    StartedChild(const StartedChild&) = delete;
    StartedChild& operator=(const StartedChild&) = delete;
    ~StartedChild() { giveUp(); }

    void giveUp() {
        if (m_pid <= 0)
            return; // kill(-0) or kill(1) would reach far more than the child
        // The reaper asks the group to terminate while the child is surely unreaped.
        ChildReaper::takeOver(m_pid, terminationGraceSeconds);
        m_pid = -1;
    }

    /// The exit status once the child has exited, or nothing when the deadline passed first
    /// or all runs were stopped (the child is then given up on), or when it was no longer
    /// ours to wait for.
    std::optional<std::int32_t> awaitExit(Clock::time_point deadline) {
        // Opened while the child is still unreaped, so it cannot name another process.
        const auto notice = exitNotice(m_pid);
        bool noticeWorks = notice.get() >= 0;
        auto pause = std::chrono::duration_cast<Clock::duration>(firstExitCheckPause);
        for (;;) {
            const auto wait = ChildReaper::reapIfExited(m_pid);
            switch (wait.state) {
            case ChildReaper::Wait::State::exited:
                m_pid = -1;
                return ChildProcess::exitStatus(wait.status);
            case ChildReaper::Wait::State::lost:
                // Reaped elsewhere (e.g. SIGCHLD set to be ignored). The pid may be reused
                // already, so it must not be signalled.
                m_pid = -1;
                return std::nullopt;
            case ChildReaper::Wait::State::running:
                break;
            }
            const auto now = Clock::now();
            if (now >= deadline) {
                giveUp();
                return std::nullopt;
            }
            if (noticeWorks) {
                const auto woken = waitFor(notice.get(), deadline - now);
                if (woken == Woken::stopped) {
                    giveUp();
                    return std::nullopt;
                }
                noticeWorks = woken != Woken::failed;
                continue;
            }
            if (ChildReaper::stopped()) {
                giveUp();
                return std::nullopt;
            }
            std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
            pause = std::min<Clock::duration>(pause * 2, longestExitCheckPause);
        }
    }

  private:
    pid_t m_pid;
};

enum class Drain { ended, timedOut, tooLong, stopped, failed };

// Reads until end of output, the deadline, the output limit or the stop of all runs,
// whichever comes first.
Drain drain(int fd, Clock::time_point deadline, std::size_t outputLimit, std::string& bytes) {
    std::vector<char> chunk(readChunkBytes);
    for (;;) {
        const auto now = Clock::now();
        if (now >= deadline)
            return Drain::timedOut;
        const auto got = ::read(fd, chunk.data(), chunk.size());
        if (got > 0) {
            if (bytes.size() + static_cast<std::size_t>(got) > outputLimit)
                return Drain::tooLong;
            bytes.append(chunk.data(), static_cast<std::size_t>(got));
            continue;
        }
        if (got == 0)
            return Drain::ended;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return Drain::failed;
        // Nothing to read yet: sleep until there is, the deadline or a stop.
        switch (waitFor(fd, deadline - now)) {
        case Woken::stopped:
            return Drain::stopped;
        case Woken::failed:
            return Drain::failed;
        case Woken::ready:
        case Woken::timedOut:
            break;
        }
    }
}

} // namespace

std::optional<ToolOutput> run(const std::string& path, const std::vector<std::string>& arguments,
                              bool includeStandardError,
                              const std::map<std::string, std::string>& environment,
                              double timeoutSeconds, std::size_t outputLimit) {
    if (!(timeoutSeconds > 0) || !wellFormed(path, arguments, environment) ||
        !isExecutableRegularFile(path)) {
        return std::nullopt;
    }
    const auto deadline = deadlineAfter(timeoutSeconds);
    auto pipe = makePipe();
    if (!pipe)
        return std::nullopt;
    const auto pid = ChildReaper::start([&] {
        return ChildProcess::spawn(path, arguments, environment, pipe->writeEnd.get(),
                                   includeStandardError);
    });
    // From here on only the child (and what it starts) holds the write end, so end of output
    // means all of them have closed it.
    pipe->writeEnd.reset();
    if (!pid)
        return std::nullopt;
    StartedChild child(*pid);

    std::string bytes;
    if (drain(pipe->readEnd.get(), deadline, outputLimit, bytes) != Drain::ended) {
        child.giveUp();
        return std::nullopt;
    }
    pipe->readEnd.reset();
    const auto status = child.awaitExit(std::max(deadline, Clock::now() + shortestExitWait));
    // A tool ended by a stop of all runs has no result, whatever it left.
    if (!status || ChildReaper::stopped())
        return std::nullopt;
    // Tools nearly always print well-formed text; those bytes are kept as they are, which
    // spares a copy of a large output and leaves the buffer's spare room to readers that
    // parse in place.
    if (isWellFormedUtf8(bytes))
        return ToolOutput{*status, std::move(bytes)};
    return ToolOutput{*status, decodeUtf8(bytes)};
}

std::optional<std::int32_t> runForStatus(const std::string& path,
                                         const std::vector<std::string>& arguments,
                                         const std::map<std::string, std::string>& environment,
                                         double timeoutSeconds) {
    if (!(timeoutSeconds > 0) || !wellFormed(path, arguments, environment) ||
        !isExecutableRegularFile(path)) {
        return std::nullopt;
    }
    const auto deadline = deadlineAfter(timeoutSeconds);
    const auto pid = ChildReaper::start(
        [&] { return ChildProcess::spawn(path, arguments, environment, -1, false); });
    if (!pid)
        return std::nullopt;
    StartedChild child(*pid);
    const auto status = child.awaitExit(deadline);
    if (ChildReaper::stopped())
        return std::nullopt;
    return status;
}

bool isExecutableFile(const std::string& path) {
    return isExecutableRegularFile(path);
}

} // namespace quellin::CommandRunner
