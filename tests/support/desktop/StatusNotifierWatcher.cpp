#include "tests/support/desktop/StatusNotifierWatcher.h"

#include <QDBusMessage>

namespace quellin::testing {

namespace {

const QString watcherName = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString itemPath = QStringLiteral("/StatusNotifierItem");

// The bus name an entry of the list belongs to: entries are the name followed by the path.
QString serviceOf(const QString& item) {
    return item.left(item.indexOf(u'/'));
}

} // namespace

StatusNotifierWatcher::StatusNotifierWatcher(QDBusConnection bus)
    : m_bus(std::move(bus)),
      m_owners(QString(), m_bus, QDBusServiceWatcher::WatchForUnregistration) {
    // An item whose program left the bus is gone from the panel.
    connect(&m_owners, &QDBusServiceWatcher::serviceUnregistered, this,
            &StatusNotifierWatcher::left);
}

bool StatusNotifierWatcher::serve() {
    if (!m_bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), this,
                              QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                                  QDBusConnection::ExportAllProperties)) {
        return false;
    }
    return m_bus.registerService(watcherName);
}

void StatusNotifierWatcher::RegisterStatusNotifierItem(const QString& service) {
    // A path names an object of the caller; a bus name, the item at the usual path.
    const auto item = service.startsWith(u'/') ? message().service() + service : service + itemPath;
    if (!m_items.contains(item)) {
        m_items.append(item);
        m_owners.addWatchedService(serviceOf(item));
        emit StatusNotifierItemRegistered(item);
    }
}

void StatusNotifierWatcher::RegisterStatusNotifierHost(const QString&) {
    emit StatusNotifierHostRegistered();
}

void StatusNotifierWatcher::left(const QString& service) {
    m_owners.removeWatchedService(service);
    for (const auto& item : QStringList(m_items)) {
        if (serviceOf(item) == service) {
            m_items.removeAll(item);
            emit StatusNotifierItemUnregistered(item);
        }
    }
}

} // namespace quellin::testing
