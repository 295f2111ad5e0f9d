#pragma once

#include "core/base/PropertyList.h"

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace quellin {

/// A per-user key-value store of property-list values.
class PreferenceStore {
  public:
    virtual ~PreferenceStore() = default;

    /// The stored value, read afresh; nothing when the key is missing.
    virtual std::optional<PlistValue> value(std::string_view key) const = 0;

    /// Stores `value` under `key` at once, or removes the key when `value` is empty.
    /// Returns false when the change could not be stored; a key or text holding NUL is
    /// refused, as it could not be stored whole.
    virtual bool setValue(std::string_view key, const std::optional<PlistValue>& value) = 0;
};

/// The store as one XML property list on disk. Every read goes to the file; a write locks
/// "<file>.lock", re-reads, changes one key, writes a temporary file in the same folder,
/// syncs it and renames it over the old one, so concurrent writers keep each other's keys and
/// a crash never leaves a half-written file; temporaries of killed writers are removed by the
/// next write. A file that does not parse reads as empty. A file that exists but cannot be
/// read whole (unreadable, larger than the reading limit, a folder or a FIFO) reads as empty
/// and is never replaced: writes fail. So does a write whose lock file is a link, or whose
/// lock is held for `lockWait` while no other write finishes.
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
    bool setValue(std::string_view key, const std::optional<PlistValue>& value) override;

  private:
    std::string m_path;
    std::chrono::milliseconds m_lockWait;
};

/// A store that lives in memory, for tests and for callers that must not persist anything.
class MemoryPreferenceStore final : public PreferenceStore {
  public:
    std::optional<PlistValue> value(std::string_view key) const override;
    bool setValue(std::string_view key, const std::optional<PlistValue>& value) override;

  private:
    mutable std::mutex m_mutex;
    PlistDictionary m_values;
};

} // namespace quellin
