/*
 * Plays the panel's side of a dbusmenu over D-Bus, keeping no copy of the menu. Reading fetches
 * the whole layout in one blocking call and turns the nested reply into a tree of items by
 * recursion, while opening, closing and clicking all end in the same event call. Change signals
 * only raise a counter, which moves once the Qt event loop delivers them, so a caller must let
 * that loop run before comparing counts.
 */
#include "tests/support/desktop/ExportedMenu.h"

#include "tests/support/desktop/DesktopSession.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDateTime>

namespace quellin::testing {

namespace {

const QString menuInterface = QStringLiteral("com.canonical.dbusmenu");

// A dbusmenu label marks the access key with "_" and writes a literal "_" as "__".
QString withoutMnemonics(const QString& label) {
    QString text;
    for (qsizetype i = 0; i < label.size(); ++i) {
        if (label[i] == u'_') {
            // "_Save__as" becomes "Save_as": the first mark is dropped, the pair yields one
            // underscore and its second half is skipped. A lone "_" at the very end is dropped
            // too.
            if (i + 1 < label.size() && label[i + 1] == u'_') {
                text += u'_';
                ++i;
            }
            continue;
        }
        text += label[i];
    }
    return text;
}

// Reads in wire order: id, property map, then an array of children. Extraction advances the
// argument, so these steps cannot be reordered.
ExportedMenu::Item readItem(const QDBusArgument& argument) {
    ExportedMenu::Item item;
    QVariantMap properties;
    argument.beginStructure();
    argument >> item.id >> properties;
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        // Each child arrives wrapped in a variant holding a structure of the same shape, hence the
        // unwrapping before the recursion.
        item.children.append(readItem(child.variant().value<QDBusArgument>()));
    }
    argument.endArray();
    argument.endStructure();

    // Absent properties have the protocol's defaults.
    item.type = properties.value(QStringLiteral("type")).toString();
    item.label = withoutMnemonics(properties.value(QStringLiteral("label")).toString());
    item.enabled = properties.value(QStringLiteral("enabled"), true).toBool();
    item.visible = properties.value(QStringLiteral("visible"), true).toBool();
    item.hasShortcut = properties.contains(QStringLiteral("shortcut"));
    // Other items leave `toggled` unset; a checkmark with state 0, or with none given, reads as
    // false.
    if (properties.value(QStringLiteral("toggle-type")).toString() == QStringLiteral("checkmark")) {
        item.toggled = properties.value(QStringLiteral("toggle-state")).toInt() == 1;
    }
    return item;
}

} // namespace

ExportedMenu::ExportedMenu(QDBusConnection bus, QString service, QString path)
    : m_bus(std::move(bus)), m_service(std::move(service)), m_path(std::move(path)) {
    // The slot takes no parameters, so Qt drops the signals' arguments.
    m_bus.connect(m_service, m_path, menuInterface, QStringLiteral("LayoutUpdated"), this,
                  SLOT(changed()));
    m_bus.connect(m_service, m_path, menuInterface, QStringLiteral("ItemsPropertiesUpdated"), this,
                  SLOT(changed()));
}

void ExportedMenu::changed() {
    ++m_updates;
}

std::optional<QList<ExportedMenu::Item>> ExportedMenu::items() const {
    auto call = QDBusMessage::createMethodCall(m_service, m_path, menuInterface,
                                               QStringLiteral("GetLayout"));
    // From the root, every level, every property.
    call << 0 << -1 << QStringList();
    const auto reply = m_bus.call(call, QDBus::Block, DesktopSession::patienceMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2) {
        return std::nullopt;
    }
    // Argument 0 is the layout's revision, 1 the root item. An empty menu gives an empty list, not
    // nullopt.
    return readItem(reply.arguments().at(1).value<QDBusArgument>()).children;
}

QStringList ExportedMenu::rows(const QList<Item>& items) {
    QStringList rows;
    for (const auto& item : items) {
        if (item.visible) {
            rows << (item.type == QStringLiteral("separator") ? QString() : item.label.trimmed());
        }
    }
    return rows;
}

bool ExportedMenu::open() {
    auto call = QDBusMessage::createMethodCall(m_service, m_path, menuInterface,
                                               QStringLiteral("AboutToShow"));
    call << 0;
    const auto reply = m_bus.call(call, QDBus::Block, DesktopSession::patienceMs);
    // Only an error reply matters here: it stops "opened" from being sent. The answer's value is
    // ignored.
    return reply.type() == QDBusMessage::ReplyMessage && event(0, QStringLiteral("opened"));
}

bool ExportedMenu::close() {
    return event(0, QStringLiteral("closed"));
}

bool ExportedMenu::click(int id) {
    return event(id, QStringLiteral("clicked"));
}

bool ExportedMenu::event(int id, const QString& name) {
    auto call =
        QDBusMessage::createMethodCall(m_service, m_path, menuInterface, QStringLiteral("Event"));
    // The QDBusVariant wrapper makes the data travel as a D-Bus variant instead of a plain
    // integer.
    call << id << name << QVariant::fromValue(QDBusVariant(0))
         << static_cast<uint>(QDateTime::currentSecsSinceEpoch());
    const auto reply = m_bus.call(call, QDBus::Block, DesktopSession::patienceMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}

} // namespace quellin::testing
