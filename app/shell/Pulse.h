#pragma once

#include "app/shell/Clock.h"
#include "app/shell/LifetimeGuard.h"
#include "app/shell/Log.h"
#include "app/shell/StatusItem.h"

#include <memory>
#include <optional>

namespace quellin {

/// Decides when the status icon beats: while a backup runs (and the owner has not asked
/// for less motion) and the menu is closed. While it beats, a keeper looks again every 3
/// seconds, and one log line tells, at the moment of the smallest scale, what is on screen.
class Pulse {
  public:
    Pulse(Clock& clock, StatusItem& item, Log& log);
    ~Pulse();
    Pulse(const Pulse&) = delete;
    Pulse& operator=(const Pulse&) = delete;

    /// Whether the icon should beat; called after every icon update. Logs the change only.
    void setBeat(bool on);
    /// The status menu opened or closed: the beat pauses while it is open.
    void setMenuOpen(bool open);

  private:
    void sync();
    void logScale(int request);

    Clock& m_clock;
    StatusItem& m_item;
    Log& m_log;
    bool m_wanted = false;
    bool m_menuOpen = false;
    std::unique_ptr<RepeatingTimer> m_keeper;
    // The number of beating layers when the log last told about them.
    std::optional<int> m_logged;
    // Counts the log lines asked for; a pending one that is no longer the latest stays
    // silent, so pausing and resuming within one beat does not write the line twice.
    int m_logRequest = 0;
    // A task that comes due after the pulse is gone does nothing.
    LifetimeGuard m_lifetime;
};

} // namespace quellin
