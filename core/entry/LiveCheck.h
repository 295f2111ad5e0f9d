#pragma once

#include "core/base/Lang.h"
#include "core/base/Time.h"
#include "core/collect/CollectorCaches.h"
#include "core/entry/Snapshot.h"
#include "core/platform/System.h"
#include "core/settings/PreferenceStore.h"
#include "core/settings/Preferences.h"

#include <memory>

namespace quellin {

/// What every check of the running machine needs, made once and kept together: the system
/// (this machine, or the simulated Mac QUELLIN_SYSTEM_ROOT names), the owner's preference
/// store and the preferences read through it. Used by the command line and the menu-bar
/// application alike.
class LiveCheck {
  public:
    /// This machine (`makeSystem()`) with the store at `FilePreferenceStore::defaultPath()`.
    LiveCheck();

    /// Checks of `system` with the preferences kept in `store`; both must be non-null.
    LiveCheck(std::unique_ptr<System> system, std::unique_ptr<PreferenceStore> store);

    // The preferences refer to the store held beside them.
    LiveCheck(const LiveCheck&) = delete;
    LiveCheck& operator=(const LiveCheck&) = delete;

    const System& system() const { return *m_system; }
    PreferenceStore& store() { return *m_store; }
    const PreferenceStore& store() const { return *m_store; }
    Preferences& preferences() { return m_preferences; }
    const Preferences& preferences() const { return m_preferences; }

    /// One check at `now` in `lang`: collect with `caches` (by default the process's own,
    /// dated from `now`), lay the stored answers over the facts, evaluate.
    Snapshot snapshot(Lang lang, Time now,
                      CollectorCaches& caches = CollectorCaches::shared()) const;

  private:
    std::unique_ptr<System> m_system;
    std::unique_ptr<PreferenceStore> m_store;
    Preferences m_preferences;
};

} // namespace quellin
