#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QStringList>

namespace quellin::testing {

/// The part of a desktop panel that status items register with: it owns
/// org.kde.StatusNotifierWatcher, keeps the items registered until their owner leaves the
/// bus, and says a host is there, so that programs show their item over D-Bus.
class StatusNotifierWatcher : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredItems)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)

  public:
    explicit StatusNotifierWatcher(QDBusConnection bus);

    /// Serves the watcher on the bus; false when the name or the object could not be had.
    bool serve();

    QStringList registeredItems() const { return m_items; }
    bool isHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }

  public slots:
    /// `service` is a bus name (the item then sits at /StatusNotifierItem) or an object
    /// path of the caller.
    void RegisterStatusNotifierItem(const QString& service);
    void RegisterStatusNotifierHost(const QString& service);

  signals:
    void StatusNotifierItemRegistered(const QString& item);
    void StatusNotifierItemUnregistered(const QString& item);
    void StatusNotifierHostRegistered();

  private:
    void left(const QString& service);

    QDBusConnection m_bus;
    QDBusServiceWatcher m_owners;
    QStringList m_items;
};

} // namespace quellin::testing
