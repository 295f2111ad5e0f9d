#pragma once

#include "app/shell/Clock.h"

#include <QObject>

namespace quellin {

/// The system clock and Qt's timers on the main thread's event loop.
class QtTimerClock : public Clock {
  public:
    QtTimerClock();
    ~QtTimerClock() override;

    Time now() const override;
    double monotonicSeconds() const override;
    void after(double seconds, std::function<void()> task) override;
    std::unique_ptr<RepeatingTimer> every(double seconds, std::function<void()> task) override;

  private:
    // Owns the pending single-shot tasks, so none outlives the clock.
    QObject m_context;
};

} // namespace quellin
