#pragma once

#include "app/shell/CheckSource.h"

#include <QObject>
#include <QThread>
#include <functional>

namespace quellin {

/// Runs each check on one worker thread named "quellin.checks" and hands the snapshot back
/// through the main thread's event loop.
class WorkerThreadChecks : public CheckSource {
  public:
    /// `take` runs one check on the worker thread; it must touch nothing the main thread
    /// uses.
    explicit WorkerThreadChecks(std::function<Snapshot(Lang, Time)> take);
    /// Waits for a running check to end; its result is dropped.
    ~WorkerThreadChecks() override;

    void start(Lang lang, Time now, std::function<void(Snapshot)> done) override;

  private:
    std::function<Snapshot(Lang, Time)> m_take;
    QThread m_thread;
    QObject m_worker;   // lives on m_thread
    QObject m_receiver; // lives on the main thread
};

} // namespace quellin
