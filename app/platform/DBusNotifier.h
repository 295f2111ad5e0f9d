#pragma once

#include "app/shell/Log.h"
#include "app/shell/Notifier.h"

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QObject>
#include <deque>
#include <memory>

namespace quellin {

/// Notifications through the desktop's notification service (org.freedesktop.Notifications
/// on the session bus). Notifications may be shown when the service answers; without a
/// service or a bus they may not. Every call is made without waiting; the answers arrive
/// on the thread that created this object, which must run an event loop.
class DBusNotifier final : public Notifier {
  public:
    /// Talks to the service on `bus` and logs under "notify" to `log`, which must outlive
    /// this object. Answers still on their way when it is destroyed are dropped.
    explicit DBusNotifier(Log& log, QDBusConnection bus = QDBusConnection::sessionBus());
    ~DBusNotifier() override;

    /// How long the service has to answer whether it is there.
    static constexpr int permissionWaitMilliseconds = 5000;

    Grantor grantedBy() const override { return Grantor::notificationService; }
    /// Granted when the service answers within `permissionWaitMilliseconds`.
    void requestPermission(
        std::function<void(bool granted, std::optional<std::string> error)> done) override;
    /// Logs "posted <label>" once the service took it, else "post <label>: <why>".
    void post(const Notification& notification) override;
    bool hasSettings() const override;
    /// Opens the page in a program of its own; a failure to start it is logged.
    void openSettings() override;

  private:
    /// Sends the first waiting notification; the next follows once the server answered.
    void sendFirst();
    /// Logs the server's answer to the first waiting notification and sends the next.
    void sent(const QDBusPendingCall& answer);

    Log& m_log;
    QDBusConnection m_bus;
    /// Posted and not yet answered, oldest first. One is sent at a time, so the server
    /// shows them, and the log lists them, in the order they were posted.
    std::deque<Notification> m_waiting;
    /// The parent of the calls waiting for an answer; their answers die with it.
    std::unique_ptr<QObject> m_pending;
};

} // namespace quellin
