#include "core/settings/PreferenceStore.h"

#include "core/base/Files.h"
#include "core/base/Product.h"
#include "core/base/UserFolders.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace quellin {

namespace {

// A key or text holding NUL would be stored cut short at it; such a change is refused.
bool storable(std::string_view key, const std::optional<PlistValue>& value) {
    return key.find('\0') == std::string_view::npos && (!value || !holdsNul(*value));
}

// The identity of the store's file at one moment: a writer that finishes puts a new file in
// its place.
struct FileVersion {
    ino_t inode = 0;
    off_t size = 0;
    time_t modified = 0;
    bool operator==(const FileVersion&) const = default;
};

FileVersion versionOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return {};
    }
    return {info.st_ino, info.st_size, info.st_mtime};
}

// Holds an exclusive flock on a lock file for its lifetime. The lock file is only ever a
// regular file of its own: a link or anything else in its place is refused, never created
// through or waited on. The wait ends when the holder has not let go for `wait`; while other
// writers keep finishing (the store's file at `guarded` keeps changing), it goes on.
class FileLock {
  public:
    FileLock(const std::string& path, const std::string& guarded, std::chrono::milliseconds wait)
        : m_fd(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600)) {
        struct stat info {};
        if (m_fd < 0 || ::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            release();
            return;
        }
        using Clock = std::chrono::steady_clock;
        auto deadline = Clock::now() + wait;
        auto version = versionOf(guarded);
        auto pause = std::chrono::milliseconds(1);
        while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR) {
                release();
                return;
            }
            if (const auto now = versionOf(guarded); now != version) {
                version = now;
                deadline = Clock::now() + wait;
                pause = std::chrono::milliseconds(1);
            } else if (Clock::now() >= deadline) {
                release();
                return;
            }
            std::this_thread::sleep_for(pause);
            pause = std::min(pause * 2, std::chrono::milliseconds(20));
        }
    }
    ~FileLock() { release(); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool held() const { return m_fd >= 0; }

  private:
    void release() {
        if (m_fd >= 0) {
            ::close(m_fd); // closing releases the lock
        }
        m_fd = -1;
    }

    int m_fd;
};

// The values a write starts from: the current file's, or none when there is no file yet.
// A file that exists but cannot be read whole (unreadable, too large, not a regular file) is
// left alone rather than replaced by a store that would lose every other key; one that is
// read but does not parse counts as empty.
std::optional<PlistDictionary> valuesToUpdate(const std::string& path) {
    const auto contents = readFile(path);
    switch (contents.status) {
    case FileStatus::read:
        return propertyListDictionary(contents.bytes).value_or(PlistDictionary{});
    case FileStatus::missing:
        return PlistDictionary{};
    case FileStatus::notRegular:
    case FileStatus::tooLarge:
    case FileStatus::failed:
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

FilePreferenceStore::FilePreferenceStore(std::string path, std::chrono::milliseconds lockWait)
    : m_path(std::move(path)), m_lockWait(lockWait) {}

std::string FilePreferenceStore::defaultPath() {
    return configFolder() + "/" + std::string(Product::identifier) + ".plist";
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
    if (!storable(key, value) || !makeFolders(parentFolder(m_path))) {
        return false;
    }
    const FileLock lock(m_path + ".lock", m_path, m_lockWait);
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
    if (!replaceFileAtomically(m_path, xmlPropertyList(values))) {
        return false;
    }
    // Every writer holds the lock, so a temporary left beside the file now is one whose
    // writer was killed.
    removeStaleTemporaries(m_path);
    return true;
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
    if (!storable(key, value)) {
        return false;
    }
    const std::lock_guard lock(m_mutex);
    if (value) {
        m_values.insert_or_assign(std::string(key), *value);
    } else if (const auto found = m_values.find(key); found != m_values.end()) {
        m_values.erase(found);
    }
    return true;
}

} // namespace quellin
