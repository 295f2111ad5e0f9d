#pragma once

#include "app/shell/Clock.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace quellin::testing {

/// A clock that only moves when a test or a benchmark says so, so simulated hours pass as
/// fast as the work they trigger. Due tasks run in time order, those due at the same time in
/// the order they were queued, each with the clock at its due time, on the calling (main)
/// thread; a repeating timer runs until its handle is destroyed.
class FakeClock final : public Clock {
  public:
    /// A clock at the wall-clock time `start`, its monotonic seconds at `monotonicStart`.
    explicit FakeClock(Time start = timeFromUnixSeconds(1'797'000'000),
                       double monotonicStart = 1000)
        : m_start(start), m_monotonicStart(monotonicStart), m_monotonic(monotonicStart) {}

    Time now() const override { return addSeconds(m_start, m_monotonic - m_monotonicStart); }
    double monotonicSeconds() const override { return m_monotonic; }
    void after(double seconds, std::function<void()> task) override {
        // A delay already past runs now: the clock never goes back to an earlier time.
        m_tasks.push_back(
            {m_monotonic + std::max(0.0, seconds), m_sequence++, 0, std::move(task), {}});
    }
    std::unique_ptr<RepeatingTimer> every(double seconds, std::function<void()> task) override {
        auto handle = std::make_unique<Handle>();
        m_tasks.push_back(
            {m_monotonic + seconds, m_sequence++, seconds, std::move(task), handle->alive});
        return handle;
    }

    /// Moves time on by `seconds`, running every task that falls due on the way.
    void advance(double seconds) {
        const double until = m_monotonic + seconds;
        while (auto task = takeDue(until)) {
            // A task due a hair after `until` runs at `until`: time never passes the target.
            m_monotonic = std::min(task->due, until);
            if (task->period > 0) {
                m_tasks.push_back(
                    {task->due + task->period, m_sequence++, task->period, task->run, task->alive});
            }
            task->run();
        }
        m_monotonic = until;
    }
    /// Sets the wall clock `seconds` forward (back when negative), as the owner or a time
    /// server does; the steady clock and the timers do not notice.
    void setWallClock(double seconds) { m_start = addSeconds(m_start, seconds); }
    /// Runs the tasks due now (those queued with no delay).
    void runDue() { advance(0); }
    /// Repeating timers still running.
    std::size_t runningTimers() const {
        return static_cast<std::size_t>(
            std::count_if(m_tasks.begin(), m_tasks.end(), [](const Task& task) {
                return task.period > 0 && !task.alive.expired();
            }));
    }

  private:
    // Sums of delays such as 1.0 + 0.6 miss 1.6 in binary by far less than this; a task that
    // close to the target is due.
    static constexpr double slack = 1e-9;

    struct Handle : RepeatingTimer {
        std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    };
    struct Task {
        double due;
        long sequence;
        double period;
        std::function<void()> run;
        std::weak_ptr<bool> alive;
    };

    std::optional<Task> takeDue(double until) {
        std::erase_if(m_tasks,
                      [](const Task& task) { return task.period > 0 && task.alive.expired(); });
        const auto earliest =
            std::min_element(m_tasks.begin(), m_tasks.end(), [](const Task& a, const Task& b) {
                return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
            });
        if (earliest == m_tasks.end() || earliest->due > until + slack) {
            return std::nullopt;
        }
        auto task = std::move(*earliest);
        m_tasks.erase(earliest);
        return task;
    }

    Time m_start;
    double m_monotonicStart;
    double m_monotonic;
    long m_sequence = 0;
    std::vector<Task> m_tasks;
};

} // namespace quellin::testing
