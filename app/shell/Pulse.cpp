/*
 * Makes the status item beat while that is wanted and the menu is closed. Both setters store their
 * value and call `sync`, which applies the state and starts or drops a repeating timer that
 * applies it again. One delayed log line follows each start.
 */
#include "app/shell/Pulse.h"

#include "core/icon/BackupPulse.h"

namespace quellin {

namespace {

constexpr double keeperSeconds = 3;
// The panel's own item; there are no copies of it on other displays here.
constexpr int beatingLayers = 1;

} // namespace

Pulse::Pulse(Clock& clock, StatusItem& item, Log& log) : m_clock(clock), m_item(item), m_log(log) {}

Pulse::~Pulse() = default;

void Pulse::setBeat(bool on) {
    if (on != m_wanted) {
        m_wanted = on;
        m_log.info("updates", on ? "pulse: on" : "pulse: off");
    }
    sync();
}

void Pulse::setMenuOpen(bool open) {
    m_menuOpen = open;
    sync();
}

void Pulse::sync() {
    if (!m_wanted || m_menuOpen) {
        m_keeper.reset();
        m_logged.reset();
        m_item.setBeating(false);
        return;
    }
    m_item.setBeating(true);
    if (!m_keeper) {
        m_keeper = m_clock.every(keeperSeconds, m_lifetime.wrap([this] { sync(); }));
    }
    if (m_logged == beatingLayers) {
        return;
    }
    m_logged = beatingLayers;
    const int request = ++m_logRequest;
    m_clock.after(BackupPulse::untilSmallest(m_clock.monotonicSeconds()),
                  m_lifetime.wrap([this, request] { logScale(request); }));
}

void Pulse::logScale(int request) {
    if (request != m_logRequest || !m_wanted || m_menuOpen) {
        return;
    }
    m_log.info("updates", "pulse: beating, scale now " +
                              BackupPulse::scaleText(m_item.beatScale()) +
                              ", copies on other displays " + std::to_string(beatingLayers - 1) +
                              ", of which beating 0");
}

} // namespace quellin
