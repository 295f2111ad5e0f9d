/*
 * Owns the system and preference store behind a check and hands them to the free snapshot
 * function.
 */
#include "core/entry/LiveCheck.h"

#include <utility>

namespace quellin {

LiveCheck::LiveCheck()
    : LiveCheck(makeSystem(),
                std::make_unique<FilePreferenceStore>(FilePreferenceStore::defaultPath())) {}

// m_store must stay declared before m_preferences, which is built from *m_store; members
// initialise in declaration order.
LiveCheck::LiveCheck(std::unique_ptr<System> system, std::unique_ptr<PreferenceStore> store)
    : m_system(std::move(system)), m_store(std::move(store)), m_preferences(*m_store) {}

Snapshot LiveCheck::snapshot(Lang lang, Time now, CollectorCaches& caches) const {
    return quellin::snapshot(*m_system, m_preferences, caches, lang, now);
}

} // namespace quellin
