#pragma once

#include "core/settings/PreferenceStore.h"

#include <optional>
#include <set>
#include <string>

namespace quellin::testing {

/// The preferences in memory, whose writes fail as a broken store's do while `failure` is
/// set: all of them, or only those of `failingKeys` when it names any.
class FaultyPreferenceStore final : public PreferenceStore {
  public:
    std::optional<PlistValue> value(std::string_view key) const override {
        return m_memory.value(key);
    }
    StoreOutcome setValue(std::string_view key, const std::optional<PlistValue>& value) override {
        writes += 1;
        if (failure && (failingKeys.empty() || failingKeys.contains(std::string(key)))) {
            return StoreOutcome::failed(failure->file, failure->reason);
        }
        return m_memory.setValue(key, value);
    }

    std::optional<StoreOutcome::Failure> failure;
    std::set<std::string> failingKeys;
    /// Writes asked for, failed or not.
    int writes = 0;

  private:
    MemoryPreferenceStore m_memory;
};

} // namespace quellin::testing
