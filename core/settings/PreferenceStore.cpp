#include "core/settings/PreferenceStore.h"

#include "core/base/Files.h"
#include "core/base/Product.h"
#include "core/base/UserFolders.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <variant>

namespace quellin {

namespace {

using FileIdentity = FilePreferenceStore::FileIdentity;

// A key or text holding NUL would be stored cut short at it; such a change is refused.
bool storable(std::string_view key, const std::optional<PlistValue>& value) {
    return key.find('\0') == std::string_view::npos && (!value || !holdsNul(*value));
}

std::int64_t nanoseconds(const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// The identity of what is at `path` now (following links); nothing when nothing is there.
std::optional<FileIdentity> identityOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return FileIdentity{info.st_dev, info.st_ino, info.st_size, nanoseconds(info.st_mtim),
                        nanoseconds(info.st_ctim)};
}

// "10 s", "0.1 s": a wait as the owner reads it.
std::string secondsText(std::chrono::milliseconds wait) {
    const auto tenths = (wait.count() + 50) / 100;
    return std::to_string(tenths / 10) +
           (tenths % 10 != 0 ? "." + std::to_string(tenths % 10) : "") + " s";
}

StoreOutcome failedBecause(const std::string& file, int error) {
    return StoreOutcome::failed(file, std::strerror(error));
}

// Holds an exclusive flock on a lock file for its lifetime. The lock file is only ever a
// regular file of its own: a link or anything else in its place is refused, never created
// through or waited on. The wait ends when the holder has not let go for `wait`; while other
// writers keep finishing (the store's file at `guarded` keeps changing), it goes on.
class FileLock {
  public:
    FileLock(const std::string& path, const std::string& guarded, std::chrono::milliseconds wait)
        : m_fd(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600)) {
        if (m_fd < 0) {
            m_outcome = failedBecause(path, errno);
            return;
        }
        struct stat info {};
        if (::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            m_outcome = StoreOutcome::failed(path, "it is not a regular file");
            release();
            return;
        }
        using Clock = std::chrono::steady_clock;
        auto deadline = Clock::now() + wait;
        auto version = identityOf(guarded);
        auto pause = std::chrono::milliseconds(1);
        while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR) {
                m_outcome = failedBecause(path, errno);
                release();
                return;
            }
            if (const auto now = identityOf(guarded); now != version) {
                version = now;
                deadline = Clock::now() + wait;
                pause = std::chrono::milliseconds(1);
            } else if (Clock::now() >= deadline) {
                m_outcome = StoreOutcome::failed(path, "another program held it locked for " +
                                                           secondsText(wait) + " without writing");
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

    /// Stored-like when the lock is held; else why it is not.
    const StoreOutcome& outcome() const { return m_outcome; }

  private:
    void release() {
        if (m_fd >= 0) {
            ::close(m_fd); // closing releases the lock
        }
        m_fd = -1;
    }

    int m_fd;
    StoreOutcome m_outcome;
};

// The values a write starts from: the current file's, or none when there is no file yet.
// A file that exists but cannot be read whole (unreadable, too large, not a regular file) is
// left alone rather than replaced by a store that would lose every other key; one that is
// read but does not parse counts as empty.
std::variant<PlistDictionary, StoreOutcome> valuesToUpdate(const std::string& path) {
    const auto contents = readFile(path);
    switch (contents.status) {
    case FileStatus::read:
        return propertyListDictionary(contents.bytes).value_or(PlistDictionary{});
    case FileStatus::missing:
        return PlistDictionary{};
    case FileStatus::notRegular:
        return StoreOutcome::failed(path, "it is not a regular file");
    case FileStatus::tooLarge:
        return StoreOutcome::failed(path, "it is too large to read");
    case FileStatus::failed:
        return failedBecause(path, contents.error);
    }
    return failedBecause(path, contents.error);
}

} // namespace

FilePreferenceStore::FilePreferenceStore(std::string path, std::chrono::milliseconds lockWait)
    : m_path(std::move(path)), m_lockWait(lockWait) {}

std::string FilePreferenceStore::defaultPath() {
    return configFolder() + "/" + std::string(Product::identifier) + ".plist";
}

std::optional<PlistValue> FilePreferenceStore::value(std::string_view key) const {
    const std::lock_guard lock(m_cacheMutex);
    const auto before = identityOf(m_path);
    if (!before) {
        m_cachedIdentity.reset();
        return std::nullopt;
    }
    if (before != m_cachedIdentity) {
        m_cachedValues = readPropertyListFile(m_path);
        // A file replaced while it was read is read again next time; only what was read
        // from one version is kept as that version.
        m_cachedIdentity = identityOf(m_path) == before ? before : std::nullopt;
    }
    if (!m_cachedValues) {
        return std::nullopt;
    }
    const auto found = m_cachedValues->find(key);
    if (found == m_cachedValues->end()) {
        return std::nullopt;
    }
    return found->second;
}

StoreOutcome FilePreferenceStore::setValue(std::string_view key,
                                           const std::optional<PlistValue>& value) {
    if (!storable(key, value)) {
        return StoreOutcome::failed(m_path, "a key or text holding NUL cannot be stored");
    }
    const auto folder = parentFolder(m_path);
    if (!makeFolders(folder)) {
        return failedBecause(folder, errno);
    }
    const FileLock lock(m_path + ".lock", m_path, m_lockWait);
    if (!lock.outcome()) {
        return lock.outcome();
    }
    auto current = valuesToUpdate(m_path);
    if (auto* refused = std::get_if<StoreOutcome>(&current)) {
        return *refused;
    }
    auto& values = std::get<PlistDictionary>(current);
    if (value) {
        values.insert_or_assign(std::string(key), *value);
    } else {
        const auto found = values.find(key);
        if (found == values.end()) {
            return {};
        }
        values.erase(found);
    }
    if (!replaceFileAtomically(m_path, xmlPropertyList(values))) {
        return failedBecause(m_path, errno);
    }
    // Every writer holds the lock, so a temporary left beside the file now is one whose
    // writer was killed.
    removeStaleTemporaries(m_path);
    return {};
}

std::optional<PlistValue> MemoryPreferenceStore::value(std::string_view key) const {
    const std::lock_guard lock(m_mutex);
    const auto found = m_values.find(key);
    if (found == m_values.end()) {
        return std::nullopt;
    }
    return found->second;
}

StoreOutcome MemoryPreferenceStore::setValue(std::string_view key,
                                             const std::optional<PlistValue>& value) {
    if (!storable(key, value)) {
        return StoreOutcome::failed("memory", "a key or text holding NUL cannot be stored");
    }
    const std::lock_guard lock(m_mutex);
    if (value) {
        m_values.insert_or_assign(std::string(key), *value);
    } else if (const auto found = m_values.find(key); found != m_values.end()) {
        m_values.erase(found);
    }
    return {};
}

} // namespace quellin
