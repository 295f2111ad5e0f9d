#pragma once

// Small, careful file operations shared by the stores and the platform code.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quellin {

/// The whole file at `path`, or nothing when it cannot be opened or read (a folder, a
/// missing file) or is larger than `limit` bytes.
std::optional<std::string> readWholeFile(const std::string& path, std::size_t limit = 64u << 20);

/// The folder part of `path` ("." without one, "/" for a file at the root).
std::string parentFolder(const std::string& path);

/// Creates `folder` and its missing parents (mode 0700); true when it exists afterwards.
bool makeFolders(const std::string& folder);

/// Writes `bytes` to a fresh file beside `path`, syncs it and renames it over `path`, so
/// readers see either the old file or the whole new one, never a part. On false, errno
/// holds the cause of the step that failed.
bool replaceFileAtomically(const std::string& path, std::string_view bytes);

} // namespace quellin
