#pragma once

#include "core/base/Time.h"

#include <functional>
#include <memory>

namespace quellin {

/// A repeating timer; destroying the handle stops it.
class RepeatingTimer {
  public:
    virtual ~RepeatingTimer() = default;
};

/// Time and the main thread's timers, so the application's logic runs on a fixed clock in
/// tests. Every task runs on the main thread.
class Clock {
  public:
    virtual ~Clock() = default;

    /// The wall-clock time: for what is shown or stored, never for how long something took.
    virtual Time now() const = 0;
    /// Seconds on a steady clock from an arbitrary fixed point; animations align to it.
    virtual double monotonicSeconds() const = 0;
    /// The steady clock's time, for waits that setting the system's clock must not change.
    SteadyTime steadyNow() const { return steadyFromSeconds(monotonicSeconds()); }
    /// Runs `task` once, `seconds` from now.
    virtual void after(double seconds, std::function<void()> task) = 0;
    /// Runs `task` every `seconds` until the returned handle is destroyed.
    virtual std::unique_ptr<RepeatingTimer> every(double seconds, std::function<void()> task) = 0;
};

} // namespace quellin
