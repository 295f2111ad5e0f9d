/*
 * Follows the X tray's chain of names to the panel's colour: atoms first, then the window owning
 * the tray selection, then the property on that window. Each step needs the one before it, and a
 * failure at any of them gives no colour, so the caller keeps its own.
 */
#include "app/tray/TrayTextColour.h"

#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <xcb/xcb.h>

namespace quellin::TrayTextColour {

namespace {

// What xcb hands over is freed with free().
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

// A failed request's null can be wrapped too, as unique_ptr skips the deleter for it.
template <typename T> Reply<T> reply(T* answer) {
    return Reply<T>(answer, &std::free);
}

// Looks a name up without creating it (the 1): a name unknown to the server and a failed request
// both give XCB_ATOM_NONE.
xcb_atom_t atom(xcb_connection_t* connection, const std::string& name) {
    const auto answer = reply(xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(name.size()), name.c_str()),
        nullptr));
    return answer ? answer->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

} // namespace

std::optional<QColor> read() {
    const auto* x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // The connection belongs to the toolkit and must not be closed here.
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (connection == nullptr) {
        return std::nullopt;
    }
    const int screen = 0;
    const xcb_atom_t selection = atom(connection, "_NET_SYSTEM_TRAY_S" + std::to_string(screen));
    const xcb_atom_t colours = atom(connection, "_NET_SYSTEM_TRAY_COLORS");
    if (selection == XCB_ATOM_NONE || colours == XCB_ATOM_NONE) {
        return std::nullopt;
    }
    const auto owner = reply(xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, selection), nullptr));
    if (!owner || owner->owner == XCB_WINDOW_NONE) {
        return std::nullopt;
    }
    // Twelve 16-bit channels: the foreground, then the error, warning and success colours.
    const auto property = reply(xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, owner->owner, colours, XCB_ATOM_CARDINAL, 0, 12), nullptr));
    // Format 32 makes the cast below valid, and the length is in bytes, so three channels need at
    // least 12.
    if (!property || property->format != 32 ||
        xcb_get_property_value_length(property.get()) <
            static_cast<int>(3 * sizeof(std::uint32_t))) {
        return std::nullopt;
    }
    const auto* channels =
        static_cast<const std::uint32_t*>(xcb_get_property_value(property.get()));
    return QColor::fromRgba64(static_cast<quint16>(channels[0]), static_cast<quint16>(channels[1]),
                              static_cast<quint16>(channels[2]));
}

} // namespace quellin::TrayTextColour
