#pragma once

#include "core/base/PropertyList.h"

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
    /// Returns false when the change could not be stored.
    virtual bool setValue(std::string_view key, const std::optional<PlistValue>& value) = 0;
};

/// The store as one XML property list on disk. Every read goes to the file; a write locks
/// "<file>.lock", re-reads, changes one key, writes a temporary file in the same folder,
/// syncs it and renames it over the old one, so concurrent writers keep each other's keys and
/// a crash never leaves a half-written file. A file that does not parse reads as empty.
class FilePreferenceStore final : public PreferenceStore {
  public:
    explicit FilePreferenceStore(std::string path);

    /// ${XDG_CONFIG_HOME:-$HOME/.config}/com.doravik.check.plist
    static std::string defaultPath();

    const std::string& path() const { return m_path; }

    std::optional<PlistValue> value(std::string_view key) const override;
    bool setValue(std::string_view key, const std::optional<PlistValue>& value) override;

  private:
    std::string m_path;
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
