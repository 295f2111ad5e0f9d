#pragma once

#include <QObject>
#include <csignal>
#include <functional>

class QSocketNotifier;

namespace quellin {

/// SIGTERM, SIGINT and SIGHUP delivered through the event loop: the handler only writes the
/// signal's number into a pipe, and the thread that made this object reads it there and
/// hands it on, where anything may be done. While this object exists, those signals no
/// longer end the process by themselves. One at a time per process.
class SelfPipeSignals final : public QObject {
    Q_OBJECT

  public:
    /// `received` gets each signal's number on this thread's event loop.
    explicit SelfPipeSignals(std::function<void(int signal)> received);
    /// Gives the three signals their default dispositions back.
    ~SelfPipeSignals() override;
    SelfPipeSignals(const SelfPipeSignals&) = delete;
    SelfPipeSignals& operator=(const SelfPipeSignals&) = delete;

    /// The signals handled here.
    static constexpr int handled[] = {SIGTERM, SIGINT, SIGHUP};

  private:
    void readSignals();

    std::function<void(int)> m_received;
    int m_read = -1;
    int m_write = -1;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace quellin
