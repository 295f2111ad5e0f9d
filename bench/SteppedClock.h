#pragma once

// A clock for driving the running application through simulated time as fast as its work
// allows: time stands still until the benchmark moves it on, and moving it on runs every
// timer that came due on the way, in order, on the calling (main) thread.

#include "app/shell/Clock.h"

#include <map>
#include <memory>
#include <utility>

namespace quellin::bench {

class SteppedClock : public Clock {
  public:
    explicit SteppedClock(Time start) : m_start(start) {}

    Time now() const override { return addSeconds(m_start, m_elapsed); }
    double monotonicSeconds() const override { return m_elapsed; }

    void after(double seconds, std::function<void()> task) override {
        schedule(m_elapsed + std::max(0.0, seconds), {std::move(task), 0, nullptr});
    }

    std::unique_ptr<RepeatingTimer> every(double seconds, std::function<void()> task) override {
        auto handle = std::make_unique<Handle>();
        schedule(m_elapsed + seconds, {std::move(task), seconds, handle->alive});
        return handle;
    }

    /// Moves time on by `seconds`, running each timer as it comes due (also those that
    /// tasks set on the way, and those due at once).
    void advance(double seconds) {
        const double until = m_elapsed + seconds;
        while (!m_due.empty() && m_due.begin()->first.first <= until) {
            auto next = m_due.extract(m_due.begin());
            m_elapsed = std::max(m_elapsed, next.key().first);
            Task task = std::move(next.mapped());
            if (task.alive && !*task.alive) {
                continue;
            }
            if (task.period > 0) {
                schedule(m_elapsed + task.period, task);
            }
            task.run();
        }
        m_elapsed = until;
    }

  private:
    struct Task {
        std::function<void()> run;
        double period;               // 0 for a single shot
        std::shared_ptr<bool> alive; // a repeating timer's handle
    };
    struct Handle : RepeatingTimer {
        std::shared_ptr<bool> alive = std::make_shared<bool>(true);
        ~Handle() override { *alive = false; }
    };

    void schedule(double due, Task task) {
        m_due.emplace(std::pair{due, m_order++}, std::move(task));
    }

    Time m_start;
    double m_elapsed = 0;
    long m_order = 0;
    std::map<std::pair<double, long>, Task> m_due;
};

} // namespace quellin::bench
