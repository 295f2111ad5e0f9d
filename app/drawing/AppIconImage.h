#pragma once

#include <QByteArray>
#include <QIcon>
#include <QImage>

/// The application's icon for launchers, menus and windows: the status icon's house in
/// white on a rounded tile in the green of "all is well". One drawing gives the pixel
/// images and the SVG document, so the installed icons cannot drift from the tray's house.
namespace quellin::AppIconImage {

/// The side of the square the icon is designed in; also the SVG's view box.
inline constexpr int designSize = 256;

/// The icon in a square of `pixels` on a transparent background. At sizes where the
/// house's walls or floor would fall between pixels it moves by less than a pixel, so
/// its edges stay sharp.
QImage image(int pixels);

/// The icon as a standalone SVG document: the tile and the house as filled paths, the
/// house in the coordinates the tray draws it in, placed by a transform.
QByteArray svg();

/// The sizes a desktop usually asks an application's icon for.
inline constexpr int usualSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

/// The icon for the application's windows, offering the usual sizes; each is drawn when it
/// is asked for.
QIcon icon();

} // namespace quellin::AppIconImage
