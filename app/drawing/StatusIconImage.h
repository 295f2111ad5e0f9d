#pragma once

#include "app/shell/StatusItem.h"
#include "core/icon/BackupMark.h"

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QRectF>
#include <QSize>
#include <QTransform>

/// The status icon's drawing: the house, cut behind the backup mark when the mark shows,
/// in the colour of the overall level, at any size and scale. Its coordinates are the
/// canvas of the layout in device-independent pixels, one pixel a point, y downwards.
namespace quellin::StatusIconImage {

/// The layout for the natural sizes of our house and mark (a 26 × 22 canvas).
const BackupMark::Layout& layout();

/// The canvas, rounded to whole pixels.
QSize canvasSize();

/// A rectangle of the layout (y upwards) on the canvas (y downwards).
QRectF onCanvas(const BackupMark::Rect& rect);

/// The colour for `look`: green, grey, orange or red by level, each readable on light and
/// on dark panels; without a level the palette's text colour, as the panel's own texts.
QColor colour(const IconLook& look, const QPalette& palette);

/// Paints the icon in `colour` onto the canvas at the painter's origin, scaled by `scale`
/// about the canvas's centre. The painter's state is left as it was.
void paint(QPainter& painter, const IconLook& look, const QColor& colour, double scale);

/// Where the canvas goes in a box of `pixels` device pixels. A whole multiple of the canvas
/// holds it magnified by that multiple. Any other box, such as the square slot most panels
/// give an icon, holds the house and the mark without the canvas's margins, at a whole
/// magnification where one fits well, so that edges stay on whole pixels. There the house
/// alone is centred while `mark` is off; with the mark the two together are centred across,
/// so the house moves left (2 pixels in a 22-pixel slot, 4 in a 44-pixel one) and keeps its
/// height unless the mark would not fit below it.
QTransform placement(QSize pixels, bool mark);

/// The icon drawn into `pixels` device pixels by `placement`, for a screen of
/// `devicePixelRatio`: the image carries that ratio, so it is `pixels` / ratio points large.
QImage image(const IconLook& look, const QColor& colour, double scale, QSize pixels,
             double devicePixelRatio);

/// The icon for the tray. It is drawn afresh at every size and pixel ratio it is asked for,
/// so it is sharp on any screen; it offers square images of 22 and 44 pixels, the sizes
/// panels ask for at 1x and 2x. Without a level it is a mask, the role of an image the
/// panel may tint.
QIcon icon(const IconLook& look, const QPalette& palette, double scale = 1);

} // namespace quellin::StatusIconImage
