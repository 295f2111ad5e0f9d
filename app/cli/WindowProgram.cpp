/*
 * Finds the window program relative to the launcher and replaces the current process with it.
 * handOver tries the paths from places in order and returns an exit status only on failure;
 * launcherPath is the receiving side, recovering the launcher's path from the first argument.
 */
#include "app/cli/WindowProgram.h"

#include "core/base/Product.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

namespace quellin::WindowProgram {

namespace {

namespace fs = std::filesystem;

// Both set by the build, from the install layout.
constexpr const char* programName = DORAVIK_WINDOW_PROGRAM;
constexpr const char* privateFolderFromBin = DORAVIK_WINDOW_PROGRAM_FROM_BIN;

bool exists(const std::string& path) {
    struct stat found {};
    return ::stat(path.c_str(), &found) == 0;
}

} // namespace

std::vector<std::string> places(const std::string& launcherPath) {
    const auto folder = fs::path(launcherPath).parent_path();
    // The join is tidied as text only, without touching the disk: from /usr/bin, a relative folder
    // of ../lib/x would give /usr/lib/x.
    return {(folder / privateFolderFromBin / programName).lexically_normal().string(),
            (folder / programName).string()};
}

int handOver(const std::string& launcherPath, const std::vector<std::string>& arguments,
             std::ostream& err) {
    const auto candidates = places(launcherPath);
    for (const auto& program : candidates) {
        if (!exists(program)) {
            continue;
        }
        std::vector<char*> argv;
        // Takes the place of arguments[0], hence the loop from 1. execv does not modify the
        // strings, which makes the const_cast acceptable.
        argv.push_back(const_cast<char*>(launcherPath.c_str()));
        for (std::size_t i = 1; i < arguments.size(); ++i) {
            argv.push_back(const_cast<char*>(arguments[i].c_str()));
        }
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        // Reached only when execv failed. errno is saved first because writing to the stream may
        // change it.
        const int reason = errno;
        err << Product::tool << ": cannot start the window part " << program << ": "
            << std::strerror(reason) << "\n";
        // The first existing candidate decides; a later one is not tried after a failed start.
        return reason == ENOENT ? 127 : 126;
    }
    err << Product::tool << ": the window part " << programName << " is missing (looked in "
        << fs::path(candidates.front()).parent_path().string() << " and "
        << fs::path(candidates.back()).parent_path().string()
        << "); without it only the text flags work (see --help)\n";
    return 127;
}

std::string launcherPath(const char* argument0, const std::string& ownPath) {
    if (argument0 != nullptr && argument0[0] == '/') {
        return argument0;
    }
    return ownPath;
}

} // namespace quellin::WindowProgram
