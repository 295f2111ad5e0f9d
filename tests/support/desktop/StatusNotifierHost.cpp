/*
 * Reads status items over D-Bus the way a panel does, and can activate them. The watcher's list
 * gives strings that join service and path; these are split, and the two names then address every
 * later call to the item. Property reads and activation block for at most the session's patience,
 * and a failed read comes back as nothing. The structured values, pixmaps and tooltips, are
 * decoded by stepping through the argument in the exact order of its signature.
 */
#include "tests/support/desktop/StatusNotifierHost.h"

#include "tests/support/desktop/DesktopSession.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace quellin::testing::StatusNotifierHost {

namespace {

const QString itemInterface = QStringLiteral("org.kde.StatusNotifierItem");

std::optional<QVariant> property(const QDBusConnection& bus, const QString& service,
                                 const QString& path, const QString& interface,
                                 const QString& name) {
    auto call = QDBusMessage::createMethodCall(
        service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << interface << name;
    const auto reply = bus.call(call, QDBus::Block, DesktopSession::patienceMs);
    // A D-Bus error, a timeout and a reply without values all end here, so callers can't tell them
    // apart.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return std::nullopt;
    }
    return reply.arguments().first().value<QDBusVariant>().variant();
}

} // namespace

// Reads an array of width, height and pixel bytes, moving the argument's read position past it.
// The sizes are added up as received, without comparing them to the dimensions: pictures of 1024
// and 4096 bytes give 2 images and 5120 bytes.
Pixmaps readPixmaps(const QDBusArgument& argument) {
    Pixmaps pixmaps;
    argument.beginArray();
    while (!argument.atEnd()) {
        int width = 0;
        int height = 0;
        QByteArray pixels;
        argument.beginStructure();
        argument >> width >> height >> pixels;
        argument.endStructure();
        ++pixmaps.images;
        pixmaps.bytes += pixels.size();
    }
    argument.endArray();
    return pixmaps;
}

QString toolTipTitle(const QDBusArgument& argument) {
    QString iconName;
    QString title;
    QString text;
    argument.beginStructure();
    argument >> iconName;
    // Called only to step over the tooltip's pictures. The fields can be read only in sequence,
    // and the title comes after them.
    readPixmaps(argument);
    argument >> title >> text;
    argument.endStructure();
    return title;
}

std::optional<std::pair<QString, QString>> splitItem(const QString& registered) {
    const auto slash = registered.indexOf(u'/');
    // ":1.42/StatusNotifierItem" becomes ":1.42" and "/StatusNotifierItem", the slash staying with
    // the path. A string without a slash, or with nothing before it, names no service and gives
    // nothing.
    if (slash <= 0) {
        return std::nullopt;
    }
    return std::pair{registered.left(slash), registered.mid(slash)};
}

std::optional<QStringList> registeredItems(const QDBusConnection& bus) {
    const auto items = property(bus, QStringLiteral("org.kde.StatusNotifierWatcher"),
                                QStringLiteral("/StatusNotifierWatcher"),
                                QStringLiteral("org.kde.StatusNotifierWatcher"),
                                QStringLiteral("RegisteredStatusNotifierItems"));
    // An empty list means the watcher answered and has no items; nothing means it could not be
    // asked.
    return items ? std::optional(items->toStringList()) : std::nullopt;
}

std::optional<ShownStatusItem> read(const QDBusConnection& bus, const QString& registered) {
    const auto names = splitItem(registered);
    if (!names) {
        return std::nullopt;
    }
    ShownStatusItem item{names->first, names->second, {}, {}, {}};
    const auto title =
        property(bus, item.service, item.path, itemInterface, QStringLiteral("Title"));
    const auto toolTip =
        property(bus, item.service, item.path, itemInterface, QStringLiteral("ToolTip"));
    const auto menu = property(bus, item.service, item.path, itemInterface, QStringLiteral("Menu"));
    // All three properties are required, so an item that fails to answer for one of them counts as
    // unreadable.
    if (!title || !toolTip || !menu) {
        return std::nullopt;
    }
    item.title = title->toString();
    item.toolTip = toolTipTitle(toolTip->value<QDBusArgument>());
    item.menuPath = menu->value<QDBusObjectPath>().path();
    return item;
}

std::optional<QImage> icon(const QDBusConnection& bus, const ShownStatusItem& item) {
    const auto pixmaps =
        property(bus, item.service, item.path, itemInterface, QStringLiteral("IconPixmap"));
    if (!pixmaps) {
        return std::nullopt;
    }
    // a(iiay): each picture's width, height and ARGB32 pixels in network byte order.
    const auto argument = pixmaps->value<QDBusArgument>();
    std::optional<QImage> largest;
    argument.beginArray();
    while (!argument.atEnd()) {
        int width = 0;
        int height = 0;
        QByteArray bytes;
        argument.beginStructure();
        argument >> width >> height >> bytes;
        argument.endStructure();
        // The byte count must match exactly, as the loops below read four bytes for every pixel;
        // 32 by 32 needs 4096. Computing in qsizetype keeps large dimensions from overflowing int.
        // Of the pictures that pass, the widest wins, and the first of equal width is kept.
        // Skipping is possible here because the structure has already been closed.
        if (width <= 0 || height <= 0 || bytes.size() != qsizetype{width} * height * 4 ||
            (largest && largest->width() >= width)) {
            continue;
        }
        QImage picture(width, height, QImage::Format_ARGB32);
        const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const uchar* p = data + (qsizetype{y} * width + x) * 4;
                // The bytes come as alpha, red, green, blue, while qRgba takes alpha last. Going
                // byte by byte makes the result independent of the machine's byte order. In a
                // picture 16 wide, the pixel at x 1, y 2 starts at byte (2 * 16 + 1) * 4 = 132.
                picture.setPixel(x, y, qRgba(p[1], p[2], p[3], p[0]));
            }
        }
        largest = picture;
    }
    argument.endArray();
    // Stays nothing when the array is empty or no picture passed the checks.
    return largest;
}

bool activate(const QDBusConnection& bus, const ShownStatusItem& item, int x, int y) {
    auto call = QDBusMessage::createMethodCall(item.service, item.path, itemInterface,
                                               QStringLiteral("Activate"));
    call << x << y;
    // True means that the item answered the call without an error; what it did in response is not
    // looked at.
    return bus.call(call, QDBus::Block, DesktopSession::patienceMs).type() ==
           QDBusMessage::ReplyMessage;
}

} // namespace quellin::testing::StatusNotifierHost
