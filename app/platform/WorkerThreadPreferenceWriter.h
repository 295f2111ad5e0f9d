#pragma once

#include "app/shell/PreferenceWriter.h"
#include "core/settings/PreferenceStore.h"
#include "core/settings/Preferences.h"

#include <QObject>
#include <QThread>
#include <memory>

namespace quellin {

/// Writes preferences on a worker thread of its own, one change after another, and hands
/// each outcome back through the main thread's event loop: waiting for the store's lock or
/// for the disk holds up only that thread.
class WorkerThreadPreferenceWriter final : public PreferenceWriter {
  public:
    /// Writes into `store`, which only this writer's thread uses from now on.
    explicit WorkerThreadPreferenceWriter(std::unique_ptr<PreferenceStore> store);
    /// Finishes every change handed over (a setting is never lost at exit); outcomes not
    /// yet delivered are dropped.
    ~WorkerThreadPreferenceWriter() override;

    void write(Change change, std::function<void(StoreOutcome)> done) override;

  private:
    std::unique_ptr<PreferenceStore> m_store;
    Preferences m_preferences;
    QThread m_thread;
    QObject m_worker;   // lives on m_thread
    QObject m_receiver; // lives on the main thread
};

} // namespace quellin
