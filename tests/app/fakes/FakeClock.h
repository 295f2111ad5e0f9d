/*
 * Simulates time for tests: one-shot and repeating tasks share one list, and nothing runs until
 * advance is called. It takes the earliest due task from nextDue, moves both clocks to that task's
 * moment and then runs it, so a task sees the time it was due. A repeating timer lasts as long as
 * the handle that every returned.
 */
#pragma once

#include "app/shell/Clock.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace quellin::testing {

/// A clock that only moves when the test says so, running due tasks in time order.
class FakeClock : public Clock {
  public:
    explicit FakeClock(Time start = timeFromUnixSeconds(1'797'000'000)) : m_now(start) {}

    Time now() const override { return m_now; }
    double monotonicSeconds() const override { return m_monotonic; }
    void after(double seconds, std::function<void()> task) override {
        m_tasks.push_back({m_monotonic + seconds, m_sequence++, 0, std::move(task), {}});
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
        // A timer of 3 seconds, advanced by 10 from 1000, runs at 1003, 1006 and 1009 and stays
        // queued for 1012. Tasks queued by a running task also run if due by then.
        while (auto next = nextDue(until)) {
            auto task = std::move(*next);
            // Must precede the change of m_monotonic, as the step is measured from its old value.
            m_now = addSeconds(m_now, task.due - m_monotonic);
            m_monotonic = task.due;
            if (task.period > 0) {
                if (task.alive.expired()) {
                    continue;
                }
                // Queued before it runs, so runningTimers still counts it during its own task. If
                // that task drops the handle, nextDue discards this entry.
                m_tasks.push_back(
                    {task.due + task.period, m_sequence++, task.period, task.run, task.alive});
            }
            task.run();
        }
        m_now = addSeconds(m_now, until - m_monotonic);
        m_monotonic = until;
    }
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
    struct Handle : RepeatingTimer {
        // Only ownership matters, the value is never read: destroying the handle expires the weak
        // pointers in the tasks.
        std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    };
    struct Task {
        double due;
        long sequence;
        // Zero marks a one-shot task, for which alive is ignored.
        double period;
        std::function<void()> run;
        std::weak_ptr<bool> alive;
    };

    std::optional<Task> nextDue(double until) {
        std::erase_if(m_tasks,
                      [](const Task& task) { return task.period > 0 && task.alive.expired(); });
        auto earliest =
            std::min_element(m_tasks.begin(), m_tasks.end(), [](const Task& a, const Task& b) {
                // Tasks due at the same moment run in the order they were queued.
                return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
            });
        if (earliest == m_tasks.end() || earliest->due > until) {
            return std::nullopt;
        }
        auto task = std::move(*earliest);
        m_tasks.erase(earliest);
        return task;
    }

    Time m_now;
    double m_monotonic = 1000;
    long m_sequence = 0;
    std::vector<Task> m_tasks;
};

} // namespace quellin::testing
