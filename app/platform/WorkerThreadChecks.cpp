/*
 * Runs checks one after another on a worker thread's event loop. start() queues the check to
 * m_worker, and its snapshot travels back as a second queued call to m_receiver, so `done` never
 * runs inside start().
 */
#include "app/platform/WorkerThreadChecks.h"

#include <QMetaObject>

namespace quellin {

WorkerThreadChecks::WorkerThreadChecks(std::function<Snapshot(Lang, Time)> take)
    : m_take(std::move(take)) {
    m_thread.setObjectName(QStringLiteral("quellin.checks"));
    m_worker.moveToThread(&m_thread);
    m_thread.start(QThread::LowPriority);
}

WorkerThreadChecks::~WorkerThreadChecks() {
    // A running check uses m_take through `this`, so the members may go only after wait() returns.
    m_thread.quit();
    m_thread.wait();
}

void WorkerThreadChecks::start(Lang lang, Time now, std::function<void(Snapshot)> done) {
    QMetaObject::invokeMethod(
        &m_worker,
        [this, lang, now, done = std::move(done)]() mutable {
            auto taken = m_take(lang, now);
            // Back on the main thread; dropped if the receiver is gone by then.
            QMetaObject::invokeMethod(
                &m_receiver,
                [done = std::move(done), taken = std::move(taken)]() mutable {
                    done(std::move(taken));
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

} // namespace quellin
