#pragma once

// Whole files read and written in one call, for setting up and checking tests.

#include "core/base/Files.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace quellin::testing {

/// The bytes of the file at `path`; empty when there is none.
inline std::string readFile(const std::filesystem::path& path) {
    return readWholeFile(path.string()).value_or("");
}

/// Replaces the file at `path` with `bytes`, making its missing folders first.
inline void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path());
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

/// Writes `text` to `path` as writeFile does and gives the file the permissions `mode`;
/// the path, to run it by.
inline std::filesystem::path writeScript(const std::filesystem::path& path, std::string_view text,
                                         std::filesystem::perms mode) {
    writeFile(path, text);
    std::filesystem::permissions(path, mode);
    return path;
}

} // namespace quellin::testing
