/*
 * Asks the session bus for a tray watcher with a host, and picks the beat's step from the answer.
 */
#include "app/tray/TrayHost.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QString>

namespace quellin::TrayHost {

bool takesIconsOverTheBus() {
    const QString watcher = QStringLiteral("org.kde.StatusNotifierWatcher");
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(watcher)) {
        return false;
    }
    QDBusInterface panel(watcher, QStringLiteral("/StatusNotifierWatcher"), watcher, bus);
    // A watcher alone isn't enough; an unreadable property gives an invalid variant, which reads
    // as false.
    return panel.property("IsStatusNotifierHostRegistered").toBool();
}

int beatFrameStep() {
    return takesIconsOverTheBus() ? 2 : 1;
}

} // namespace quellin::TrayHost
