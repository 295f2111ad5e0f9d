#include "app/platform/DBusNotifier.h"

#include "app/platform/NotificationSettings.h"
#include "core/base/Product.h"
#include "core/platform/DetachedProcess.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace quellin {

namespace {

constexpr auto category = "notify";

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");

QString qt(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QDBusMessage call(const QString& method) {
    return QDBusMessage::createMethodCall(service, path, service, method);
}

std::string reason(const QDBusError& error) {
    const auto message = error.message().isEmpty() ? error.name() : error.message();
    return message.isEmpty() ? std::string("no answer from the notification service")
                             : message.toStdString();
}

// A server that reads markup in the body would take "<" or "&" in our text as the start
// of a tag or an entity.
QString markupEscaped(const QString& text) {
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'&') {
            escaped += QStringLiteral("&amp;");
        } else if (c == u'<') {
            escaped += QStringLiteral("&lt;");
        } else if (c == u'>') {
            escaped += QStringLiteral("&gt;");
        } else {
            escaped += c;
        }
    }
    return escaped;
}

// Sends `message` to the service, waiting for its answer at most `timeout` milliseconds
// (-1: the bus's own limit); without a connection the call fails at once with the reason the
// bus gave.
QDBusPendingCall callService(const QDBusConnection& bus, const QDBusMessage& message,
                             int timeout = -1) {
    if (!bus.isConnected()) {
        const auto error = bus.lastError();
        return QDBusPendingCall::fromError(
            error.isValid()
                ? error
                : QDBusError(QDBusError::Disconnected, QStringLiteral("no session bus")));
    }
    return bus.asyncCall(message, timeout);
}

// Runs `answered` with the finished call on the creating thread, unless `owner` is gone.
template <typename Answered>
void whenAnswered(const QDBusPendingCall& pending, QObject* owner, Answered answered) {
    auto* watcher = new QDBusPendingCallWatcher(pending, owner);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, owner,
                     [answered](QDBusPendingCallWatcher* finished) {
                         finished->deleteLater();
                         answered(*finished);
                     });
}

} // namespace

DBusNotifier::DBusNotifier(Log& log, QDBusConnection bus)
    : m_log(log), m_bus(std::move(bus)), m_pending(std::make_unique<QObject>()) {}

DBusNotifier::~DBusNotifier() = default;

void DBusNotifier::requestPermission(
    std::function<void(bool granted, std::optional<std::string> error)> done) {
    // A service that answers shows notifications; there is nothing else to ask it. One that
    // is there but never answers must not keep the owner waiting.
    whenAnswered(callService(m_bus, call(QStringLiteral("GetServerInformation")),
                             permissionWaitMilliseconds),
                 m_pending.get(), [done](const QDBusPendingCall& answer) {
                     if (answer.isError()) {
                         done(false, reason(answer.error()));
                     } else {
                         done(true, std::nullopt);
                     }
                 });
}

void DBusNotifier::post(const Notification& notification) {
    m_waiting.push_back(notification);
    if (m_waiting.size() == 1) {
        sendFirst();
    }
}

void DBusNotifier::sendFirst() {
    // The body is sent as markup only to a server that reads it, so the capabilities come
    // first; a server that does not list them gets plain text.
    whenAnswered(callService(m_bus, call(QStringLiteral("GetCapabilities"))), m_pending.get(),
                 [this](const QDBusPendingCall& capabilities) {
                     const QDBusPendingReply<QStringList> listed(capabilities);
                     const bool markup = !listed.isError() &&
                                         listed.value().contains(QStringLiteral("body-markup"));
                     const auto& notification = m_waiting.front();
                     const auto body = qt(notification.body);
                     const QVariantMap hints{
                         {QStringLiteral("desktop-entry"), qt(Product::identifier)},
                         {QStringLiteral("sound-name"), QStringLiteral("message-new-instant")},
                     };
                     auto notify = call(QStringLiteral("Notify"));
                     // No notification replaces another: 0 asks for a new one every time.
                     notify << qt(Product::name) << quint32{0} << qt(Product::identifier)
                            << qt(notification.title) << (markup ? markupEscaped(body) : body)
                            << QStringList{} << hints << qint32{-1};
                     whenAnswered(callService(m_bus, notify), m_pending.get(),
                                  [this](const QDBusPendingCall& answer) { sent(answer); });
                 });
}

void DBusNotifier::sent(const QDBusPendingCall& answer) {
    const auto label = m_waiting.front().label;
    if (answer.isError()) {
        m_log.error(category, "post " + label + ": " + reason(answer.error()));
    } else {
        m_log.info(category, "posted " + label);
    }
    m_waiting.pop_front();
    if (!m_waiting.empty()) {
        sendFirst();
    }
}

bool DBusNotifier::hasSettings() const {
    return NotificationSettings::find().has_value();
}

void DBusNotifier::openSettings() {
    const auto page = NotificationSettings::find();
    if (!page) {
        m_log.error(category, "settings: no notification settings found");
        return;
    }
    if (const auto failure = DetachedProcess::start(page->program, page->arguments)) {
        m_log.error(category, "settings: " + *failure);
    }
}

} // namespace quellin
