#pragma once

// Small, careful file operations shared by the stores and the platform code.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quellin {

/// The most bytes read from one file unless a caller asks for less.
inline constexpr std::size_t fileReadLimit = std::size_t{64} << 20;

/// How reading a whole file ended.
enum class FileStatus {
    read,       ///< the bytes are the whole file
    missing,    ///< nothing at the path
    notRegular, ///< a folder, a FIFO, a device or a socket: refused without reading
    tooLarge,   ///< larger than the limit
    failed,     ///< could not be opened or read (permissions, a link loop, an I/O error)
};

/// A whole file, or why it could not be had.
struct FileContents {
    FileStatus status = FileStatus::failed;
    std::string bytes; ///< the whole file when `status` is read
    int error = 0;     ///< the system's reason (an errno value) when missing or failed
};

/// Reads the regular file at `path` whole, following links. Anything else at the path is
/// refused unread: opening and reading never wait on a FIFO or a device.
FileContents readFile(const std::string& path, std::size_t limit = fileReadLimit);

/// The whole regular file at `path`, or nothing when `readFile` could not read it.
std::optional<std::string> readWholeFile(const std::string& path,
                                         std::size_t limit = fileReadLimit);

/// Why `contents` holds no file, in a few words to follow its path in a message ("is not a
/// regular file", "is too large to read", "No such file or directory"); empty when it was
/// read.
std::string readProblem(const FileContents& contents);

/// The folder part of `path` ("." without one, "/" for a file at the root).
std::string parentFolder(const std::string& path);

/// Creates `folder` and its missing parents (mode 0700); true when it exists afterwards.
/// On false, errno says why (ENOTDIR when something else is in the way).
bool makeFolders(const std::string& folder);

/// Writes all of `bytes` to `fd`, going on after interruptions and short writes; false
/// when a write failed (errno says why).
bool writeAll(int fd, std::string_view bytes);

/// Writes `bytes` to a fresh file beside `path` ("<path>.XXXXXX.tmp"), syncs it and renames
/// it over `path`, so readers see either the old file or the whole new one, never a part.
/// On false, errno holds the cause of the step that failed.
bool replaceFileAtomically(const std::string& path, std::string_view bytes);

/// Removes the temporary files that writes by `replaceFileAtomically` to `path` left behind
/// when they were killed: regular files of this user named as those temporaries. Call it only
/// while no other write to `path` can be under way (under the writers' lock).
void removeStaleTemporaries(const std::string& path);

} // namespace quellin
