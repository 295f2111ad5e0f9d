#include "core/settings/PreferenceStore.h"

#include "core/base/Files.h"
#include "core/base/Product.h"
#include "core/base/UserFolders.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quellin {

namespace {

// Holds an exclusive flock on a lock file for its lifetime.
class FileLock {
  public:
    explicit FileLock(const std::string& path)
        : m_fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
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
    return replaceFileAtomically(m_path, xmlPropertyList(values));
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
