#include "core/PreferenceStore.h"

#include "core/Product.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace quellin {

namespace {

std::string parentFolder(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string homeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        return home;
    }
    if (const passwd* entry = getpwuid(geteuid()); entry != nullptr && entry->pw_dir != nullptr) {
        return entry->pw_dir;
    }
    return "/tmp";
}

// Creates the folder and its missing parents; true when it exists afterwards.
bool makeFolders(const std::string& folder) {
    struct stat info{};
    if (::stat(folder.c_str(), &info) == 0) {
        return S_ISDIR(info.st_mode);
    }
    const auto parent = parentFolder(folder);
    if (parent != folder && !makeFolders(parent)) {
        return false;
    }
    return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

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

// Holds an exclusive flock on a lock file for its lifetime.
class FileLock {
public:
    explicit FileLock(const std::string& path) : m_fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        if (m_fd < 0) {
            return;
        }
        while (::flock(m_fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                ::close(m_fd);
                m_fd = -1;
                return;
            }
        }
    }
    ~FileLock() {
        if (m_fd >= 0) {
            ::close(m_fd); // closing releases the lock
        }
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool held() const { return m_fd >= 0; }

private:
    int m_fd;
};

// Writes the bytes to a fresh file beside `path`, syncs it and renames it into place.
bool replaceFile(const std::string& path, std::string_view bytes) {
    const auto folder = parentFolder(path);
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    // Sync the folder too, so the rename itself survives a power cut.
    if (const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return true;
}

// The values a write starts from: the current file's, or none when there is no file yet.
// A file that exists but cannot be opened is left alone rather than replaced by a store
// that would lose every other key; one that opens but does not parse counts as empty.
std::optional<PlistDictionary> valuesToUpdate(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return errno == ENOENT ? std::optional<PlistDictionary>(PlistDictionary{}) : std::nullopt;
    }
    ::close(fd);
    return readPropertyListFile(path).value_or(PlistDictionary{});
}

} // namespace

FilePreferenceStore::FilePreferenceStore(std::string path) : m_path(std::move(path)) {}

std::string FilePreferenceStore::defaultPath() {
    std::string folder;
    // Relative values are invalid for XDG_CONFIG_HOME and are ignored.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && config[0] == '/') {
        folder = config;
    } else {
        folder = homeFolder() + "/.config";
    }
    return folder + "/" + std::string(Product::identifier) + ".plist";
}

std::optional<PlistValue> FilePreferenceStore::value(std::string_view key) const {
    const auto values = readPropertyListFile(m_path);
    if (!values) {
        return std::nullopt;
    }
    const auto found = values->find(key);
    if (found == values->end()) {
        return std::nullopt;
    }
    return found->second;
}

bool FilePreferenceStore::setValue(std::string_view key, const std::optional<PlistValue>& value) {
    if (!makeFolders(parentFolder(m_path))) {
        return false;
    }
    const FileLock lock(m_path + ".lock");
    if (!lock.held()) {
        return false;
    }
    auto current = valuesToUpdate(m_path);
    if (!current) {
        return false;
    }
    auto& values = *current;
    if (value) {
        values.insert_or_assign(std::string(key), *value);
    } else {
        const auto found = values.find(key);
        if (found == values.end()) {
            return true;
        }
        values.erase(found);
    }
    return replaceFile(m_path, xmlPropertyList(values));
}

std::optional<PlistValue> MemoryPreferenceStore::value(std::string_view key) const {
    const std::lock_guard lock(m_mutex);
    const auto found = m_values.find(key);
    if (found == m_values.end()) {
        return std::nullopt;
    }
    return found->second;
}

bool MemoryPreferenceStore::setValue(std::string_view key, const std::optional<PlistValue>& value) {
    const std::lock_guard lock(m_mutex);
    if (value) {
        m_values.insert_or_assign(std::string(key), *value);
    } else if (const auto found = m_values.find(key); found != m_values.end()) {
        m_values.erase(found);
    }
    return true;
}

} // namespace quellin
