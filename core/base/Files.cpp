/*
 * Reads regular files whole under a size limit, creates folders, and replaces files by renaming a
 * finished temporary over them. Reading reports through a status with an errno value beside it,
 * while the writing functions return false and leave the cause in errno. Replacing and cleaning up
 * share the constants for the temporary's name, so changing the pattern affects both what is
 * created and what is recognised as left over. The clean-up judges by name, type and owner alone
 * and cannot tell an abandoned temporary from one still being written.
 */
#include "core/base/Files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quellin {

namespace {

// A temporary of `replaceFileAtomically` is "<path>" + this pattern's expansion.
constexpr std::string_view temporaryMiddle = ".XXXXXX";
// `mkostemps` is given this length so that it finds the X's in front of the suffix.
constexpr std::string_view temporarySuffix = ".tmp";

// Closes the descriptor on every way out of `readFile`. Copying is deleted because two owners
// would close the same number twice, and by then it could belong to another file.
class OpenFile {
  public:
    explicit OpenFile(int fd) : m_fd(fd) {}
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    int get() const { return m_fd; }

  private:
    int m_fd;
};

FileContents failure(FileStatus status, int error = 0) {
    return FileContents{status, {}, error};
}

// For base "a.json", "a.json.Ab12Cd.tmp" matches and "a.json.old.tmp" does not. The length is
// compared first, which keeps the index and the `substr` below within the name.
bool isTemporaryName(std::string_view name, std::string_view base) {
    const auto length = base.size() + temporaryMiddle.size() + temporarySuffix.size();
    if (name.size() != length || !name.starts_with(base) || !name.ends_with(temporarySuffix) ||
        name[base.size()] != '.') {
        return false;
    }
    const auto random = name.substr(base.size() + 1, temporaryMiddle.size() - 1);
    for (const char c : random) {
        const bool alphanumeric =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alphanumeric) {
            return false;
        }
    }
    return true;
}

} // namespace

FileContents readFile(const std::string& path, std::size_t limit) {
    // Non-blocking, so that opening a FIFO with no writer returns at once; what is not a
    // regular file is then refused before any read could wait on it.
    const OpenFile file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0) {
        const int error = errno;
        // Only ENOENT counts as missing; a denied permission or a path leading through a
        // non-folder is reported as failed.
        return failure(error == ENOENT ? FileStatus::missing : FileStatus::failed, error);
    }
    struct stat info {};
    // Asks about the open descriptor, not the path, so the file examined is the one read even if
    // the path is replaced meanwhile.
    if (::fstat(file.get(), &info) != 0) {
        return failure(FileStatus::failed, errno);
    }
    if (!S_ISREG(info.st_mode)) {
        return failure(FileStatus::notRegular);
    }
    // A file of exactly `limit` bytes passes; one byte more is refused before anything is read.
    if (static_cast<std::uintmax_t>(info.st_size) > limit) {
        return failure(FileStatus::tooLarge);
    }
    FileContents contents{FileStatus::read, {}, 0};
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return failure(FileStatus::failed, errno);
        }
        // Zero means the end of the file, the only way to leave the loop with the contents.
        if (count == 0) {
            return contents;
        }
        // Files whose size says nothing (those of /proc) or that grow while read.
        if (contents.bytes.size() + static_cast<std::size_t>(count) > limit) {
            return failure(FileStatus::tooLarge);
        }
        contents.bytes.append(buffer, static_cast<std::size_t>(count));
    }
}

std::optional<std::string> readWholeFile(const std::string& path, std::size_t limit) {
    auto contents = readFile(path, limit);
    if (contents.status != FileStatus::read) {
        return std::nullopt;
    }
    // A member of a local is not moved implicitly on return, so without `std::move` the whole file
    // would be copied.
    return std::move(contents.bytes);
}

std::string readProblem(const FileContents& contents) {
    switch (contents.status) {
    case FileStatus::read:
        return {};
    case FileStatus::notRegular:
        return "is not a regular file";
    case FileStatus::tooLarge:
        return "is too large to read";
    case FileStatus::missing:
    case FileStatus::failed:
        return std::strerror(contents.error);
    }
    return {};
}

// "/a" gives "/", "a" gives ".", and "a/b/" gives "a/b", since only the last slash counts.
std::string parentFolder(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Climbs until it meets an existing folder, then creates on the way back: with only "/a" present,
// "/a/b/c" makes "/a/b" first and "/a/b/c" after it.
bool makeFolders(const std::string& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0) {
        if (!S_ISDIR(info.st_mode)) {
            errno = ENOTDIR;
            return false;
        }
        return true;
    }
    const auto parent = parentFolder(folder);
    // "/" and "." are their own parents, so this comparison ends the recursion there.
    if (parent != folder && !makeFolders(parent)) {
        return false;
    }
    // EEXIST is accepted because another process can create the folder after the `stat` above, and
    // because for "a/b/" the recursive call has just made "a/b".
    return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

// After a short write the view shrinks from the front: if 4 of 10 bytes went out, the next round
// offers the other 6. Empty input succeeds without a call to `write`.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// The new file has the 0600 mode that `mkostemps` gives it, whatever the old one had, and a
// symbolic link at `path` is itself replaced, not its target.
bool replaceFileAtomically(const std::string& path, std::string_view bytes) {
    const auto folder = parentFolder(path);
    // The temporary sits in the target's folder because `rename` cannot cross file systems.
    std::string temporary = path + std::string(temporaryMiddle) + std::string(temporarySuffix);
    const int fd =
        ::mkostemps(temporary.data(), static_cast<int>(temporarySuffix.size()), O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // Syncing comes before the rename; otherwise a crash could leave `path` naming a file whose
    // contents never reached the disk.
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    // Closed even when writing failed, so the descriptor does not leak; an error reported only at
    // closing still prevents the rename.
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temporary.c_str(), path.c_str()) != 0) {
        const int cause = errno; // the clean-up must not hide why the write failed
        ::unlink(temporary.c_str());
        errno = cause;
        return false;
    }
    // Sync the folder too, so the rename itself survives a power cut.
    if (const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    // The rename has already happened, so the result is true whether or not the folder could be
    // synced.
    return true;
}

void removeStaleTemporaries(const std::string& path) {
    const auto folder = parentFolder(path);
    const auto slash = path.find_last_of('/');
    // `readdir` gives bare names, so they are compared with the last part of `path`.
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr) {
        return;
    }
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name(entry->d_name);
        if (!isTemporaryName(name, base)) {
            continue;
        }
        const auto candidate = folder + "/" + std::string(name);
        struct stat info {};
        // `lstat` does not follow links, so a symbolic link with a matching name is left alone.
        if (::lstat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            info.st_uid == ::geteuid()) {
            ::unlink(candidate.c_str());
        }
    }
    ::closedir(listing);
}

} // namespace quellin
