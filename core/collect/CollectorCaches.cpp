/*
 * Answers lookups from two memories, a map of ping paths keyed by relay address and one slot for
 * the update listing, and judges age only when an entry is looked up. An expired entry is not
 * erased: it stays until a later store for the same key or slot replaces it. The caller supplies
 * the time for both stores and lookups, so both must come from the same clock for an age to mean
 * anything.
 */
#include "core/collect/CollectorCaches.h"

namespace quellin {

namespace {

// An entry exactly as old as its lifetime has expired: with 20 seconds, 19.9 is still reused and
// 20 is not.
bool isYounger(Time stampedAt, Time now, double lifetimeSeconds) {
    const double age = secondsBetween(stampedAt, now);
    return age >= 0 && age < lifetimeSeconds;
}

double lifetime(RelayPath path) {
    switch (path) {
    case RelayPath::local:
        return CollectorCaches::localRelayPathSeconds;
    case RelayPath::elsewhere:
    case RelayPath::unconfirmed:
        return CollectorCaches::otherRelayPathSeconds;
    }
    return CollectorCaches::otherRelayPathSeconds;
}

} // namespace

std::optional<RelayPath> CollectorCaches::relayPath(const std::string& address, Time now) const {
    const std::scoped_lock lock(m_relayLock);
    const auto found = m_relayPaths.find(address);
    if (found == m_relayPaths.end() ||
        !isYounger(found->second.measuredAt, now, lifetime(found->second.path))) {
        return std::nullopt;
    }
    return found->second.path;
}

void CollectorCaches::storeRelayPath(const std::string& address, RelayPath path, Time measuredAt) {
    const std::scoped_lock lock(m_relayLock);
    m_relayPaths.insert_or_assign(address, RelayEntry{path, measuredAt});
}

std::optional<CollectorCaches::PendingUpdatesReading>
CollectorCaches::pendingUpdates(Time now) const {
    const std::scoped_lock lock(m_updatesLock);
    if (!m_updates || !isYounger(m_updates->readAt, now, pendingUpdatesSeconds)) {
        return std::nullopt;
    }
    return m_updates->reading;
}

void CollectorCaches::storePendingUpdates(PendingUpdatesReading reading, Time readAt) {
    const std::scoped_lock lock(m_updatesLock);
    m_updates = UpdatesEntry{std::move(reading), readAt};
}

CollectorCaches& CollectorCaches::shared() {
    static CollectorCaches caches;
    return caches;
}

} // namespace quellin
