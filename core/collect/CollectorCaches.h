#pragma once

// What collections remember between each other: the relay's ping path and the listing of
// pending updates, both slow to learn and slow to change.

#include "core/base/Time.h"
#include "core/model/Facts.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace quellin {

/// The two memories shared by every collection of a process. Each has its own lock, held
/// only while an entry is read or written, so two collections may run the same tool at
/// once. A reading stamped later than `now` counts as expired: after the clock is set back
/// it is measured again rather than trusted for as long as the clock was moved.
class CollectorCaches {
  public:
    /// How long a relay path of `local` is reused, in seconds.
    static constexpr double localRelayPathSeconds = 60;
    /// How long a relay path of `elsewhere` or `unconfirmed` is reused, in seconds.
    static constexpr double otherRelayPathSeconds = 20;
    /// How long the pending-updates listing is reused, in seconds, even when it was absent.
    static constexpr double pendingUpdatesSeconds = 600;

    /// One reading of the pending updates; `updates` is absent when the listing failed.
    struct PendingUpdatesReading {
        std::optional<std::vector<PendingUpdate>> updates;
        bool operator==(const PendingUpdatesReading&) const = default;
    };

    /// The path stored for the relay `address` while it is younger than its lifetime at `now`.
    std::optional<RelayPath> relayPath(const std::string& address, Time now) const;
    /// Keeps `path` for the relay `address`, measured at `measuredAt`, replacing an older one.
    void storeRelayPath(const std::string& address, RelayPath path, Time measuredAt);

    /// The stored reading while it is younger than `pendingUpdatesSeconds` at `now`.
    std::optional<PendingUpdatesReading> pendingUpdates(Time now) const;
    /// Keeps `reading`, taken at `readAt`, in the one slot.
    void storePendingUpdates(PendingUpdatesReading reading, Time readAt);

    /// The caches of this process: empty at start, never persisted or cleared.
    static CollectorCaches& shared();

  private:
    struct RelayEntry {
        RelayPath path;
        Time measuredAt;
    };
    struct UpdatesEntry {
        PendingUpdatesReading reading;
        Time readAt;
    };

    mutable std::mutex m_relayLock;
    std::map<std::string, RelayEntry, std::less<>> m_relayPaths;
    mutable std::mutex m_updatesLock;
    std::optional<UpdatesEntry> m_updates;
};

} // namespace quellin
