#pragma once

#include "core/base/PropertyList.h"
#include "core/settings/StoreOutcome.h"

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace quellin {

/// A per-user key-value store of property-list values.
class PreferenceStore {
  public:
    virtual ~PreferenceStore() = default;

    /// The stored value as it is now; nothing when the key is missing.
    virtual std::optional<PlistValue> value(std::string_view key) const = 0;

    /// Stores `value` under `key` at once, or removes the key when `value` is empty, and
    /// says whether that worked and, when not, why; a key or text holding NUL is refused,
    /// as it could not be stored whole.
    virtual StoreOutcome setValue(std::string_view key, const std::optional<PlistValue>& value) = 0;
};

/// The store as one XML property list on disk. A read parses the file only when it is not
/// the one read last (another device, inode, size, modification or change time), so many
/// keys read in a row cost one parse and a look at the file each; a write locks
/// "<file>.lock", re-reads, changes one key, writes a temporary file in the same folder,
/// syncs it and renames it over the old one, so concurrent writers keep each other's keys and
/// a crash never leaves a half-written file; temporaries of killed writers are removed by the
/// next write. A file that does not parse reads as empty. A file that exists but cannot be
/// read whole (unreadable, larger than the reading limit, a folder or a FIFO) reads as empty
/// and is never replaced: writes fail. So does a write whose lock file is a link, or whose
/// lock is held for `lockWait` while no other write finishes. Every failed write names the
/// file and the reason. Safe to use from several threads.
class FilePreferenceStore final : public PreferenceStore {
  public:
    /// How long a write waits for a writer that holds the lock and finishes nothing.
    static constexpr std::chrono::milliseconds defaultLockWait{10'000};

    explicit FilePreferenceStore(std::string path,
                                 std::chrono::milliseconds lockWait = defaultLockWait);

    /// ${XDG_CONFIG_HOME:-$HOME/.config}/com.doravik.check.plist
    static std::string defaultPath();

    const std::string& path() const { return m_path; }

    std::optional<PlistValue> value(std::string_view key) const override;
    StoreOutcome setValue(std::string_view key, const std::optional<PlistValue>& value) override;

    /// What tells one version of a file from another: a writer that finishes puts a new
    /// file (a new inode) in its place; an edit in place changes the times.
    struct FileIdentity {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        std::int64_t modifiedNanoseconds = 0;
        std::int64_t changedNanoseconds = 0;
        bool operator==(const FileIdentity&) const = default;
    };

  private:
    std::string m_path;
    std::chrono::milliseconds m_lockWait;
    // The file as last read: its identity and what it held (nothing when it did not read
    // whole). Shared by the threads that read through this store.
    mutable std::mutex m_cacheMutex;
    mutable std::optional<FileIdentity> m_cachedIdentity;
    mutable std::optional<PlistDictionary> m_cachedValues;
};

/// A store that lives in memory, for tests and for callers that must not persist anything.
class MemoryPreferenceStore final : public PreferenceStore {
  public:
    std::optional<PlistValue> value(std::string_view key) const override;
    StoreOutcome setValue(std::string_view key, const std::optional<PlistValue>& value) override;

  private:
    mutable std::mutex m_mutex;
    PlistDictionary m_values;
};

} // namespace quellin
