/*
 * Applies preference changes in the order write() was called, by queueing each to m_worker on one
 * thread. Each outcome returns as a queued call to m_receiver, so `done` runs later, on the
 * receiver's thread.
 */
#include "app/platform/WorkerThreadPreferenceWriter.h"

#include <QMetaObject>

namespace quellin {

WorkerThreadPreferenceWriter::WorkerThreadPreferenceWriter(std::unique_ptr<PreferenceStore> store)
    : m_store(std::move(store)), m_preferences(*m_store) {
    m_thread.setObjectName(QStringLiteral("quellin.preferences"));
    m_worker.moveToThread(&m_thread);
    m_thread.start();
}

WorkerThreadPreferenceWriter::~WorkerThreadPreferenceWriter() {
    // Queued after every change, so the thread ends once they are all written.
    QMetaObject::invokeMethod(
        &m_worker, [this] { m_thread.quit(); }, Qt::QueuedConnection);
    // Queued changes use m_preferences and, through it, m_store, so neither may be destroyed
    // before the thread has ended.
    m_thread.wait();
}

void WorkerThreadPreferenceWriter::write(Change change, std::function<void(StoreOutcome)> done) {
    QMetaObject::invokeMethod(
        &m_worker,
        [this, change = std::move(change), done = std::move(done)]() mutable {
            auto outcome = change(m_preferences);
            QMetaObject::invokeMethod(
                &m_receiver,
                [done = std::move(done), outcome = std::move(outcome)] { done(outcome); },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

} // namespace quellin
