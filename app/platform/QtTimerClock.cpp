/*
 * Tells wall-clock and steady time, and runs tasks once or repeatedly through Qt timers, which
 * fire only while the event loop of their thread runs.
 */
#include "app/platform/QtTimerClock.h"

#include <QTimer>
#include <chrono>
#include <cmath>

namespace quellin {

namespace {

// Negative delays count as 0 and others round to the nearest millisecond: 0.0006 s gives 1, -2 s
// gives 0.
int milliseconds(double seconds) {
    return static_cast<int>(std::lround(std::max(0.0, seconds) * 1000));
}

class QtRepeatingTimer : public RepeatingTimer {
  public:
    QtRepeatingTimer(double seconds, std::function<void()> task) {
        m_timer.setTimerType(Qt::CoarseTimer);
        m_timer.setInterval(milliseconds(seconds));
        QObject::connect(&m_timer, &QTimer::timeout, std::move(task));
        m_timer.start();
    }

  private:
    QTimer m_timer;
};

} // namespace

QtTimerClock::QtTimerClock() = default;
QtTimerClock::~QtTimerClock() = default;

Time QtTimerClock::now() const {
    return std::chrono::system_clock::now();
}

// For measuring intervals: unlike now(), it does not jump when the system time is set.
double QtTimerClock::monotonicSeconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void QtTimerClock::after(double seconds, std::function<void()> task) {
    QTimer::singleShot(milliseconds(seconds), Qt::PreciseTimer, &m_context, std::move(task));
}

std::unique_ptr<RepeatingTimer> QtTimerClock::every(double seconds, std::function<void()> task) {
    return std::make_unique<QtRepeatingTimer>(seconds, std::move(task));
}

} // namespace quellin
