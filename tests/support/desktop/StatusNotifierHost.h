#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QImage>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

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

/// The pictures of an a(iiay) pixmap list (an icon's or a tool tip's).
struct Pixmaps {
    int images = 0;
    qint64 bytes = 0;
};

/// Reads an a(iiay) pixmap list off `argument`.
Pixmaps readPixmaps(const QDBusArgument& argument);

/// The title of a (sa(iiay)ss) tool tip, the line a panel shows on hovering the icon.
QString toolTipTitle(const QDBusArgument& argument);

/// The bus name and the object path of an entry of registeredItems ("service/path");
/// nothing when it has no path.
std::optional<std::pair<QString, QString>> splitItem(const QString& registered);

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
