/*
 * Draws the small pictures beside menu items. icon() asks drawn() for one pixmap per screen ratio,
 * and drawn() scales a painter to the 16-unit grid and hands it to draw(), which puts together the
 * shapes for the picture. The shape functions only return paths in grid units, so a picture is
 * changed in one place for every ratio.
 */
#include "app/tray/MenuItemImage.h"

#include "app/drawing/StatusIconImage.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>
#include <numbers>

namespace quellin::MenuItemImage {

namespace {

// Drawn on a 16 × 16 grid; the pictures are scaled from there.
constexpr double grid = 16;

// The colour comes from StatusIconImage, so the menu and the status icon share one source for a
// level's colour.
QColor levelColour(Level level) {
    return StatusIconImage::colour(IconLook{level, false}, QPalette());
}

QPainterPath circle(double inset = 1) {
    QPainterPath path;
    path.addEllipse(QRectF(inset, inset, grid - 2 * inset, grid - 2 * inset));
    return path;
}

QPainterPath octagon() {
    QPainterPath path;
    const double r = grid / 2 - 0.5;
    for (int corner = 0; corner < 8; ++corner) {
        // Starting at 22.5° instead of 0° gives the octagon flat sides at the top, bottom, left
        // and right, rather than corners.
        const double angle = std::numbers::pi / 8 + corner * std::numbers::pi / 4;
        const QPointF point(grid / 2 + r * std::cos(angle), grid / 2 + r * std::sin(angle));
        corner == 0 ? path.moveTo(point) : path.lineTo(point);
    }
    path.closeSubpath();
    return path;
}

QPainterPath triangle() {
    QPainterPath path;
    path.moveTo(grid / 2, 1.5);
    path.lineTo(grid - 0.5, grid - 1.5);
    path.lineTo(0.5, grid - 1.5);
    path.closeSubpath();
    return path;
}

// An open path, meant for stroke(); filling it would give a triangle.
QPainterPath tick() {
    QPainterPath path;
    path.moveTo(4.4, 8.3);
    path.lineTo(6.9, 10.8);
    path.lineTo(11.6, 5.6);
    return path;
}

QPainterPath cross() {
    QPainterPath path;
    path.moveTo(5.3, 5.3);
    path.lineTo(10.7, 10.7);
    // A second moveTo() starts a separate line; lineTo() here would join the two strokes.
    path.moveTo(10.7, 5.3);
    path.lineTo(5.3, 10.7);
    return path;
}

// stroke() adds round caps of half the line's width at both ends, so the bar looks longer than y1
// to y2. For info, 7.4 to 11.6 at width 1.9 covers 6.45 to 12.55, which leaves 0.45 below the dot
// that ends at 6.0.
QPainterPath bar(double y1, double y2) {
    QPainterPath path;
    path.moveTo(grid / 2, y1);
    path.lineTo(grid / 2, y2);
    return path;
}

QPainterPath minus() {
    QPainterPath path;
    path.moveTo(4.5, grid / 2);
    path.lineTo(11.5, grid / 2);
    return path;
}

void fill(QPainter& painter, const QPainterPath& shape, const QColor& colour) {
    painter.fillPath(shape, colour);
}

void stroke(QPainter& painter, const QPainterPath& path, const QColor& colour, double width) {
    painter.strokePath(path, QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

void dot(QPainter& painter, QPointF centre, double radius, const QColor& colour) {
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    painter.fillPath(path, colour);
}

// Expects a painter already scaled to the grid. Later calls paint over earlier ones, so the
// coloured shape has to come before its white sign.
void draw(QPainter& painter, MenuItem::Image image, const QPalette& palette) {
    const QColor white(Qt::white);
    switch (image) {
    case MenuItem::Image::none:
        return;
    case MenuItem::Image::ok:
        fill(painter, circle(), levelColour(Level::ok));
        stroke(painter, tick(), white, 1.8);
        return;
    case MenuItem::Image::info:
        fill(painter, circle(), levelColour(Level::info));
        dot(painter, {grid / 2, 4.9}, 1.1, white);
        stroke(painter, bar(7.4, 11.6), white, 1.9);
        return;
    case MenuItem::Image::warn:
        fill(painter, triangle(), levelColour(Level::warn));
        stroke(painter, bar(6.2, 9.8), white, 1.8);
        dot(painter, {grid / 2, 12.2}, 1.0, white);
        return;
    case MenuItem::Image::fail:
        fill(painter, octagon(), levelColour(Level::fail));
        stroke(painter, cross(), white, 1.8);
        return;
    case MenuItem::Image::accepted: {
        // A lighter grey than the secondary text: the warning no longer counts.
        QColor grey = palette.color(QPalette::Active, QPalette::PlaceholderText);
        fill(painter, circle(), grey);
        stroke(painter, minus(), white, 1.9);
        return;
    }
    case MenuItem::Image::stepDone:
        stroke(painter, circle(1.8), levelColour(Level::ok), 1.4);
        stroke(painter, tick(), levelColour(Level::ok), 1.6);
        return;
    case MenuItem::Image::stepToDo:
        stroke(painter, circle(1.8), levelColour(Level::warn), 1.4);
        return;
    }
}

QPixmap drawn(MenuItem::Image image, const QPalette& palette, int side, double ratio) {
    QPixmap pixmap(side, side);
    // Set before the painter is made, so that the painter measures in units and not in device
    // pixels.
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The painter already allows for the ratio, so the side is divided by it: 48 pixels at ratio 3
    // give 48 / 3 / 16 = 1. Without the division the picture would be three times too large.
    painter.scale(side / ratio / grid, side / ratio / grid);
    draw(painter, image, palette);
    return pixmap;
}

} // namespace

QIcon icon(MenuItem::Image image, const QPalette& palette) {
    // An item without a picture gets a null icon rather than transparent pixmaps, which would
    // count as an icon.
    if (image == MenuItem::Image::none) {
        return {};
    }
    QIcon result;
    // Gives pixmaps of 16, 24, 32 and 48 pixels, each 16 units wide, for Qt to choose from by the
    // screen's ratio.
    for (const double ratio : {1.0, 1.5, 2.0, 3.0}) {
        result.addPixmap(drawn(image, palette, static_cast<int>(std::lround(16 * ratio)), ratio));
    }
    return result;
}

} // namespace quellin::MenuItemImage
