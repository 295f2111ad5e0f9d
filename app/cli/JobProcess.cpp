#include "app/cli/JobProcess.h"

#include "core/base/Files.h"
#include "core/base/Product.h"
#include "core/platform/ChildReaper.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <sstream>
#include <unistd.h>

namespace quellin::JobProcess {

namespace {

// Whether standard output was open at the start. A closed one is taken by the null device for
// the run, so that no file the job opens can get its number and receive the output.
bool holdStandardOutput() {
    if (::fcntl(STDOUT_FILENO, F_GETFD) != -1) {
        return true;
    }
    const int placeholder = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (placeholder >= 0 && placeholder != STDOUT_FILENO) {
        ::dup2(placeholder, STDOUT_FILENO);
        ::close(placeholder);
    }
    return false;
}

} // namespace

std::string ownPath(const char* argument0) {
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) {
        return argument0 ? argument0 : "";
    }
    // A program replaced while it runs (a package upgrade) reads as "<path> (deleted)"; the
    // path is where the new program is, and what a login item must start.
    std::string found(path, static_cast<std::size_t>(length));
    constexpr std::string_view replaced = " (deleted)";
    if (found.ends_with(replaced)) {
        found.resize(found.size() - replaced.size());
    }
    return found;
}

int run(const std::vector<std::string>& arguments, const std::string& executablePath,
        bool interactive, const std::function<int(const JobContext&)>& job) {
    const bool outputOpen = holdStandardOutput();
    // The application and the shown windows run until they are quit and write as they go;
    // the programs they open must outlive them, so only the other jobs adopt orphans.
    if (!interactive) {
        // A tool's child that escapes its process group comes back to this process when the
        // tool ends, so that it can be ended with the rest below.
        ChildReaper::adoptOrphans();
    }
    // The output of the other jobs is kept until it is complete and then written in one go,
    // so that a failed write is seen and reported rather than a script cut short passing
    // for success.
    std::ostringstream kept;
    const JobContext context{interactive ? static_cast<std::ostream&>(std::cout) : kept,
                             std::cerr,
                             currentLang(),
                             [] { return std::chrono::system_clock::now(); },
                             executablePath,
                             arguments};
    const int status = job(context);
    // Tools given up on would otherwise outlive the program: the thread that was to kill them
    // after their grace time ends with it.
    ChildReaper::endAll();
    std::cout.flush();
    const auto text = kept.str();
    if (text.empty()) {
        return status;
    }
    if (!outputOpen) {
        errno = EBADF;
    }
    if (!outputOpen || !writeAll(STDOUT_FILENO, text)) {
        std::cerr << Product::tool << ": cannot write output: " << std::strerror(errno) << "\n";
        return 1;
    }
    return status;
}

} // namespace quellin::JobProcess
