#pragma once

#include <QColor>
#include <optional>

/// The colour of the panel's own texts and symbols, as the panel publishes it for its tray
/// icons: the foreground of _NET_SYSTEM_TRAY_COLORS on the X tray manager of the screen
/// (Xfce, GNOME, MATE and others set it from their panel's theme, whatever the
/// applications' theme is).
namespace quellin::TrayTextColour {

/// The panel's text colour; nothing when the desktop publishes none or is not on X.
std::optional<QColor> read();

} // namespace quellin::TrayTextColour
