// The panel's side of the StatusNotifierItem protocol, small enough to run on a private
// session bus beside the programs the benchmarks start: the org.kde.StatusNotifierWatcher
// service that tray icons register with, and a host that does what a panel does when an
// item changes: on NewIcon it fetches IconPixmap, on NewToolTip the ToolTip, on the menu's
// LayoutUpdated the whole layout, so every change costs the item what a real panel makes it
// cost. Each event is written as one line, stamped with CLOCK_MONOTONIC seconds (Python's
// time.monotonic()), and flushed:
//
//   ready     T
//   registered T SERVICE PID
//   tooltip   T SERVICE TITLE        (the reply to the fetch; TITLE to the end of the line)
//   icon      T SERVICE BYTES IMAGES (the reply to the fetch)
//   layout    T SERVICE REVISION     (the reply to the fetch)
//   gone      T SERVICE
//
//   sni-watcher [--quiet-icons]     --quiet-icons leaves out the icon lines (the fetches stay)

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QObject>
#include <QStringList>
#include <cstdio>
#include <ctime>

namespace {

const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString itemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString itemPath = QStringLiteral("/StatusNotifierItem");
const QString menuInterface = QStringLiteral("com.canonical.dbusmenu");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

double monotonic() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void say(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

QString stamped(const char* event) {
    return QStringLiteral("%1 %2").arg(QLatin1String(event)).arg(monotonic(), 0, 'f', 6);
}

// The images of an a(iiay) value: how many, and their bytes.
std::pair<int, qint64> countImages(const QDBusArgument& argument) {
    int images = 0;
    qint64 bytes = 0;
    argument.beginArray();
    while (!argument.atEnd()) {
        int width = 0;
        int height = 0;
        QByteArray pixels;
        argument.beginStructure();
        argument >> width >> height >> pixels;
        argument.endStructure();
        ++images;
        bytes += pixels.size();
    }
    argument.endArray();
    return {images, bytes};
}

// The title of a (sa(iiay)ss) tool tip.
QString titleOf(const QDBusArgument& argument) {
    QString iconName;
    QString title;
    QString description;
    argument.beginStructure();
    argument >> iconName;
    countImages(argument);
    argument >> title >> description;
    argument.endStructure();
    return title;
}

QDBusArgument unwrapped(const QDBusMessage& reply) {
    const auto value = reply.arguments().value(0).value<QDBusVariant>().variant();
    return value.value<QDBusArgument>();
}

} // namespace

class StatusNotifierWatcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)

  public:
    StatusNotifierWatcher(QDBusConnection bus, bool quietIcons)
        : m_bus(bus), m_quietIcons(quietIcons),
          m_gone(QString(), bus, QDBusServiceWatcher::WatchForUnregistration) {
        connect(&m_gone, &QDBusServiceWatcher::serviceUnregistered, this,
                &StatusNotifierWatcher::forget);
    }

    QStringList items() const { return m_items; }
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }

  public slots:
    void RegisterStatusNotifierItem(const QString& serviceOrPath, const QDBusMessage& message) {
        // Items give their service name, or (some) only a path on their own connection.
        const QString service =
            serviceOrPath.startsWith(QLatin1Char('/')) ? message.service() : serviceOrPath;
        const QString path = serviceOrPath.startsWith(QLatin1Char('/')) ? serviceOrPath : itemPath;
        if (m_items.contains(service)) {
            return;
        }
        m_items << service;
        m_paths.insert(service, path);
        m_owners.insert(m_bus.interface()->serviceOwner(service).value(), service);
        m_gone.addWatchedService(service);
        const auto pid = m_bus.interface()->servicePid(service).value();
        say(stamped("registered") + QStringLiteral(" %1 %2").arg(service).arg(pid));
        for (const char* signal : {"NewIcon", "NewToolTip"}) {
            m_bus.connect(service, path, itemInterface, QLatin1String(signal), this,
                          SLOT(changed(QDBusMessage)));
        }
        emit StatusNotifierItemRegistered(service);
        fetch(service, QStringLiteral("ToolTip"));
        fetch(service, QStringLiteral("IconPixmap"));
        fetchMenu(service);
    }
    void RegisterStatusNotifierHost(const QString&) {}

  signals:
    void StatusNotifierItemRegistered(const QString& service);
    void StatusNotifierItemUnregistered(const QString& service);
    void StatusNotifierHostRegistered();

  private slots:
    void changed(const QDBusMessage& signal) {
        const QString service = serviceOf(signal.service());
        if (service.isEmpty()) {
            return;
        }
        fetch(service, signal.member() == QLatin1String("NewIcon") ? QStringLiteral("IconPixmap")
                                                                   : QStringLiteral("ToolTip"));
    }
    void layoutUpdated(const QDBusMessage& signal) {
        const QString service = serviceOf(signal.service());
        if (!service.isEmpty()) {
            getLayout(service, m_menus.value(service));
        }
    }

  private:
    // The registered name behind a signal's sender (a unique name).
    QString serviceOf(const QString& sender) const { return m_owners.value(sender); }

    void forget(const QString& service) {
        if (m_items.removeAll(service) > 0) {
            m_gone.removeWatchedService(service);
            m_paths.remove(service);
            m_menus.remove(service);
            for (auto owner = m_owners.begin(); owner != m_owners.end();) {
                owner = owner.value() == service ? m_owners.erase(owner) : std::next(owner);
            }
            say(stamped("gone") + QLatin1Char(' ') + service);
            emit StatusNotifierItemUnregistered(service);
        }
    }

    template <typename Answered> void call(const QDBusMessage& message, Answered answered) {
        auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [answered](QDBusPendingCallWatcher* done) {
                    done->deleteLater();
                    const QDBusMessage reply = done->reply();
                    if (reply.type() == QDBusMessage::ReplyMessage) {
                        answered(reply);
                    }
                });
    }

    void fetch(const QString& service, const QString& property) {
        auto get = QDBusMessage::createMethodCall(service, m_paths.value(service, itemPath),
                                                  propertiesInterface, QStringLiteral("Get"));
        get << itemInterface << property;
        const bool icon = property == QLatin1String("IconPixmap");
        call(get, [this, service, icon](const QDBusMessage& reply) {
            if (icon) {
                const auto [images, bytes] = countImages(unwrapped(reply));
                if (!m_quietIcons) {
                    say(stamped("icon") +
                        QStringLiteral(" %1 %2 %3").arg(service).arg(bytes).arg(images));
                }
            } else {
                say(stamped("tooltip") +
                    QStringLiteral(" %1 %2").arg(service, titleOf(unwrapped(reply)).simplified()));
            }
        });
    }

    void fetchMenu(const QString& service) {
        auto get = QDBusMessage::createMethodCall(service, m_paths.value(service, itemPath),
                                                  propertiesInterface, QStringLiteral("Get"));
        get << itemInterface << QStringLiteral("Menu");
        call(get, [this, service](const QDBusMessage& reply) {
            const auto menu = reply.arguments().value(0).value<QDBusVariant>().variant();
            const QString path = menu.value<QDBusObjectPath>().path();
            if (path.isEmpty() || path == QLatin1String("/")) {
                return;
            }
            m_menus.insert(service, path);
            m_bus.connect(service, path, menuInterface, QStringLiteral("LayoutUpdated"), this,
                          SLOT(layoutUpdated(QDBusMessage)));
            getLayout(service, path);
        });
    }

    void getLayout(const QString& service, const QString& path) {
        if (path.isEmpty()) {
            return;
        }
        auto get = QDBusMessage::createMethodCall(service, path, menuInterface,
                                                  QStringLiteral("GetLayout"));
        get << 0 << -1 << QStringList();
        call(get, [service](const QDBusMessage& reply) {
            say(stamped("layout") +
                QStringLiteral(" %1 %2").arg(service).arg(reply.arguments().value(0).toUInt()));
        });
    }

    QDBusConnection m_bus;
    bool m_quietIcons;
    QDBusServiceWatcher m_gone;
    QStringList m_items;
    QHash<QString, QString> m_paths;
    QHash<QString, QString> m_menus;
    QHash<QString, QString> m_owners; // unique name -> registered service
};

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const bool quietIcons = application.arguments().contains(QStringLiteral("--quiet-icons"));
    auto bus = QDBusConnection::sessionBus();
    StatusNotifierWatcher watcher(bus, quietIcons);
    if (!bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                                QDBusConnection::ExportAllProperties) ||
        !bus.registerService(watcherService)) {
        std::fprintf(stderr, "sni-watcher: cannot take %s on the session bus\n",
                     qPrintable(watcherService));
        return 1;
    }
    say(stamped("ready"));
    return QCoreApplication::exec();
}

#include "StatusNotifierWatcher.moc"
