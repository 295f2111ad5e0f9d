#pragma once

#include <QDBusConnection>
#include <QImage>
#include <QString>
#include <QStringList>
#include <optional>

namespace quellin::testing {

/// What a panel shows of one status item.
struct ShownStatusItem {
    QString service;
    QString path;
    QString title;
    /// The tooltip's title, the line a panel shows on hovering the icon.
    QString toolTip;
    /// Where the item exports its menu (com.canonical.dbusmenu); empty without one.
    QString menuPath;
};

/// The panel's reading side of status items over D-Bus: the items registered with the
/// watcher, and the properties of each.
namespace StatusNotifierHost {

/// The watcher's registered items ("service/path" each); nothing when it did not answer.
std::optional<QStringList> registeredItems(const QDBusConnection& bus);

/// Reads the item that `registered` (an entry of registeredItems) names; nothing when the
/// item did not answer.
std::optional<ShownStatusItem> read(const QDBusConnection& bus, const QString& registered);

/// The largest picture of the item's icon, as a panel fetches it; nothing when the item
/// offers none.
std::optional<QImage> icon(const QDBusConnection& bus, const ShownStatusItem& item);

/// What a panel sends when the owner clicks the item's icon at (`x`, `y`) on the screen;
/// true when the item took it.
bool activate(const QDBusConnection& bus, const ShownStatusItem& item, int x, int y);

} // namespace StatusNotifierHost

} // namespace quellin::testing
