/*
 * Turns what status items do on the bus into a timed log on standard output. A registration
 * records the item's names, subscribes to its signals and fetches its tooltip, icon and menu;
 * later signals trigger the matching fetch again. Signals carry the sender's unique name, so the
 * owner table leads back to the registered service, whose item and menu paths the other two tables
 * hold. Fetches are asynchronous, and their lines are written when the replies arrive, which need
 * not be the order of the requests.
 */
#include "tests/support/desktop/StatusNotifierEventLog.h"

#include "tests/support/desktop/StatusNotifierHost.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <cstdio>
#include <ctime>
#include <utility>

namespace quellin::testing {

namespace {

const QString itemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString menuInterface = QStringLiteral("com.canonical.dbusmenu");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

double monotonic() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    // Whole seconds and nanoseconds are joined into one number: 12 s and 345678900 ns give
    // 12.3456789, which `say` writes as 12.345679.
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Writes `event`, stamped, then `rest` after a space when there is any.
void say(const char* event, const QString& rest = {}) {
    auto line = QStringLiteral("%1 %2").arg(QLatin1String(event)).arg(monotonic(), 0, 'f', 6);
    if (!rest.isEmpty()) {
        line += QLatin1Char(' ') + rest;
    }
    std::printf("%s\n", line.toUtf8().constData());
    // Standard output is buffered in blocks when it goes to a pipe, so without the flush a reader
    // would get lines long after their events.
    std::fflush(stdout);
}

// A property's Get reply wraps the value in a variant. Structures and arrays inside it stay a
// QDBusArgument, which the caller has to take apart piece by piece.
QDBusArgument unwrapped(const QDBusMessage& reply) {
    const auto value = reply.arguments().value(0).value<QDBusVariant>().variant();
    return value.value<QDBusArgument>();
}

} // namespace

StatusNotifierEventLog::StatusNotifierEventLog(QDBusConnection bus, StatusNotifierWatcher& watcher,
                                               bool quietIcons)
    : m_bus(std::move(bus)), m_quietIcons(quietIcons) {
    connect(&watcher, &StatusNotifierWatcher::StatusNotifierItemRegistered, this,
            &StatusNotifierEventLog::registered);
    connect(&watcher, &StatusNotifierWatcher::StatusNotifierItemUnregistered, this,
            &StatusNotifierEventLog::unregistered);
}

void StatusNotifierEventLog::ready() {
    say("ready");
}

void StatusNotifierEventLog::registered(const QString& item) {
    // An entry that can't be split counts as a service name with an empty path.
    const auto [service, path] =
        StatusNotifierHost::splitItem(item).value_or(std::pair{item, QString()});
    // Both tables are filled before anything is fetched or subscribed: `fetch` looks up the path
    // here, and the signal handlers drop senders they can't find among the owners.
    m_paths.insert(service, path);
    m_owners.insert(m_bus.interface()->serviceOwner(service).value(), service);
    say("registered",
        QStringLiteral("%1 %2").arg(service).arg(m_bus.interface()->servicePid(service).value()));
    // Subscribing comes before the first fetches, so a change made while they are under way still
    // leads to a new fetch.
    for (const char* signal : {"NewIcon", "NewToolTip"}) {
        m_bus.connect(service, path, itemInterface, QLatin1String(signal), this,
                      SLOT(changed(QDBusMessage)));
    }
    fetch(service, QStringLiteral("ToolTip"));
    fetch(service, QStringLiteral("IconPixmap"));
    fetchMenu(service);
}

void StatusNotifierEventLog::unregistered(const QString& item) {
    const auto service =
        StatusNotifierHost::splitItem(item).value_or(std::pair{item, QString()}).first;
    m_paths.remove(service);
    m_menus.remove(service);
    // The table is keyed by unique name, so the service has to be sought among the values. `erase`
    // returns the next entry, which keeps the loop valid while it removes.
    for (auto owner = m_owners.begin(); owner != m_owners.end();) {
        owner = owner.value() == service ? m_owners.erase(owner) : std::next(owner);
    }
    say("gone", service);
}

void StatusNotifierEventLog::changed(const QDBusMessage& signal) {
    const QString service = serviceOf(signal.service());
    // The sender is unknown once its item has been unregistered, and a late signal from it is
    // ignored.
    if (service.isEmpty()) {
        return;
    }
    // Both item signals arrive in this one slot, and the signal's name decides which property is
    // read again.
    fetch(service, signal.member() == QLatin1String("NewIcon") ? QStringLiteral("IconPixmap")
                                                               : QStringLiteral("ToolTip"));
}

void StatusNotifierEventLog::layoutUpdated(const QDBusMessage& signal) {
    const QString service = serviceOf(signal.service());
    if (!service.isEmpty()) {
        getLayout(service, m_menus.value(service));
    }
}

// Sends `message` without blocking and hands a successful reply to `answered`. An error reply is
// dropped, so that fetch leaves no line in the log. The watcher belongs to this object, so no
// callback runs after the object is gone.
template <typename Answered>
void StatusNotifierEventLog::call(const QDBusMessage& message, Answered answered) {
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [answered](QDBusPendingCallWatcher* done) {
                // Deletion is deferred because the watcher is still emitting its signal here; the
                // reply can therefore still be read below.
                done->deleteLater();
                const QDBusMessage reply = done->reply();
                if (reply.type() == QDBusMessage::ReplyMessage) {
                    answered(reply);
                }
            });
}

void StatusNotifierEventLog::fetch(const QString& service, const QString& property) {
    auto get = QDBusMessage::createMethodCall(service, m_paths.value(service), propertiesInterface,
                                              QStringLiteral("Get"));
    get << itemInterface << property;
    const bool icon = property == QLatin1String("IconPixmap");
    call(get, [this, service, icon](const QDBusMessage& reply) {
        if (!icon) {
            // `simplified` turns line breaks into spaces, so a title of several lines still fills
            // just one line of the log.
            say("tooltip",
                QStringLiteral("%1 %2").arg(
                    service, StatusNotifierHost::toolTipTitle(unwrapped(reply)).simplified()));
        } else if (!m_quietIcons) {
            const auto pixmaps = StatusNotifierHost::readPixmaps(unwrapped(reply));
            say("icon",
                QStringLiteral("%1 %2 %3").arg(service).arg(pixmaps.bytes).arg(pixmaps.images));
        }
    });
}

void StatusNotifierEventLog::fetchMenu(const QString& service) {
    auto get = QDBusMessage::createMethodCall(service, m_paths.value(service), propertiesInterface,
                                              QStringLiteral("Get"));
    get << itemInterface << QStringLiteral("Menu");
    call(get, [this, service](const QDBusMessage& reply) {
        const auto menu = reply.arguments().value(0).value<QDBusVariant>().variant();
        const QString path = menu.value<QDBusObjectPath>().path();
        // An empty path or the bare root is taken as having no menu: nothing is stored or
        // subscribed, and no layout line follows.
        if (path.isEmpty() || path == QLatin1String("/")) {
            return;
        }
        m_menus.insert(service, path);
        // Subscribed before the first layout is requested, so an update in between is not missed.
        m_bus.connect(service, path, menuInterface, QStringLiteral("LayoutUpdated"), this,
                      SLOT(layoutUpdated(QDBusMessage)));
        getLayout(service, path);
    });
}

void StatusNotifierEventLog::getLayout(const QString& service, const QString& path) {
    if (path.isEmpty()) {
        return;
    }
    auto get =
        QDBusMessage::createMethodCall(service, path, menuInterface, QStringLiteral("GetLayout"));
    // Asks for the whole menu: from the root entry 0, with -1 for unlimited depth, and an empty
    // name list for all properties.
    get << 0 << -1 << QStringList();
    call(get, [service](const QDBusMessage& reply) {
        // The reply's first value is the layout's revision. The tree behind it is transferred but
        // not written down.
        say("layout",
            QStringLiteral("%1 %2").arg(service).arg(reply.arguments().value(0).toUInt()));
    });
}

} // namespace quellin::testing
