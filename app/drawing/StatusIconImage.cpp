#include "app/drawing/StatusIconImage.h"

#include "app/drawing/BackupSymbol.h"
#include "app/drawing/HouseSymbol.h"
#include "app/drawing/PathOperations.h"
#include "app/drawing/StatusIconEngine.h"

#include <cmath>

namespace quellin::StatusIconImage {

namespace {

BackupMark::Size sizeOf(QSizeF size) {
    return {size.width(), size.height()};
}

// `path`, designed in a box of `natural` size, moved and sized into `target`.
QPainterPath placed(const QPainterPath& path, QSizeF natural, const QRectF& target) {
    QTransform place;
    place.translate(target.x(), target.y());
    place.scale(target.width() / natural.width(), target.height() / natural.height());
    return place.map(path);
}

// The house on the canvas with the circle under the mark taken out.
QPainterPath houseCutForMark() {
    const auto& drawn = layout();
    // Everything but that circle, by the even-odd rule. The house is cut to it as geometry
    // rather than by a clip, so the cut's edge is smoothed like every other edge.
    QPainterPath open;
    open.setFillRule(Qt::OddEvenFill);
    open.addRect(QRectF(0, 0, drawn.canvas.width, drawn.canvas.height));
    open.addEllipse(onCanvas(drawn.cut));
    return PathOperations::intersected(placed(HouseSymbol::path(HouseSymbol::Door::left),
                                              HouseSymbol::naturalSize(), onCanvas(drawn.house)),
                                       open);
}

} // namespace

const BackupMark::Layout& layout() {
    static const BackupMark::Layout drawn =
        BackupMark::layout(sizeOf(HouseSymbol::naturalSize()), sizeOf(BackupSymbol::naturalSize()));
    return drawn;
}

QSize canvasSize() {
    return {static_cast<int>(std::ceil(layout().canvas.width)),
            static_cast<int>(std::ceil(layout().canvas.height))};
}

QRectF onCanvas(const BackupMark::Rect& rect) {
    // The one place where the layout's upward y turns into Qt's downward y.
    return {rect.x, layout().canvas.height - rect.y - rect.height, rect.width, rect.height};
}

QColor colour(const IconLook& look, const QPalette& palette) {
    if (!look.level) {
        return palette.color(QPalette::Active, QPalette::WindowText);
    }
    // Mid-tone colours: each keeps a contrast of at least 3 to 1 against a white panel and
    // against a dark grey one.
    switch (*look.level) {
    case Level::ok:
        return QColor(0x2e, 0xa4, 0x4f);
    case Level::info:
        return QColor(0x8e, 0x8e, 0x93);
    case Level::warn:
        return QColor(0xe0, 0x78, 0x00);
    case Level::fail:
        return QColor(0xe5, 0x32, 0x2d);
    }
    return palette.color(QPalette::Active, QPalette::WindowText);
}

void paint(QPainter& painter, const IconLook& look, const QColor& colour, double scale) {
    const auto& drawn = layout();
    const double width = drawn.canvas.width;
    const double height = drawn.canvas.height;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(width / 2, height / 2);
    painter.scale(scale, scale);
    painter.translate(-width / 2, -height / 2);

    if (look.mark) {
        static const QPainterPath cutHouse = houseCutForMark();
        static const QPainterPath mark =
            placed(BackupSymbol::path(), BackupSymbol::naturalSize(), onCanvas(drawn.mark));
        painter.fillPath(cutHouse, colour);
        painter.fillPath(mark, colour);
    } else {
        static const QPainterPath house =
            placed(HouseSymbol::path(), HouseSymbol::naturalSize(), onCanvas(drawn.house));
        painter.fillPath(house, colour);
    }
    painter.restore();
}

QTransform placement(QSize pixels, bool mark) {
    const QSize canvas = canvasSize();
    if (pixels.width() % canvas.width() == 0 && pixels.height() % canvas.height() == 0 &&
        pixels.width() / canvas.width() == pixels.height() / canvas.height()) {
        const double multiple = pixels.width() / canvas.width();
        return QTransform::fromScale(multiple, multiple);
    }
    const QRectF house = onCanvas(layout().house);
    const QRectF withMark = house.united(onCanvas(layout().mark));
    // One magnification with and without the mark, so the house keeps its size when the
    // mark appears.
    double fit = std::min(pixels.width() / withMark.width(), pixels.height() / withMark.height());
    // A little smaller is better than blurred: a near-whole magnification, moved by whole
    // pixels, keeps the walls, the floor and the door on whole pixels.
    const bool whole = fit >= 1 && fit - std::floor(fit) < 1.0 / 3;
    if (whole) {
        fit = std::floor(fit);
    }
    // Across, what is drawn sits in the middle: the house alone, or the house with the mark,
    // which moves the house left. Up and down the house keeps its place as long as the mark
    // below its corner fits, so it does not jump when the mark appears.
    const QRectF across = mark ? withMark : house;
    double dx = (pixels.width() - across.width() * fit) / 2 - across.x() * fit;
    const double houseDy = (pixels.height() - house.height() * fit) / 2 - house.y() * fit;
    const double markFitsDy = pixels.height() - withMark.bottom() * fit;
    const bool raised = mark && markFitsDy < houseDy;
    double dy = raised ? markFitsDy : houseDy;
    if (whole) {
        dx = std::round(dx);
        dy = raised ? std::floor(dy) : std::round(dy);
    }
    QTransform result;
    result.translate(dx, dy);
    result.scale(fit, fit);
    return result;
}

QImage image(const IconLook& look, const QColor& colour, double scale, QSize pixels,
             double devicePixelRatio) {
    QImage result(pixels, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    if (pixels.isEmpty()) {
        return result;
    }
    QPainter painter(&result);
    painter.setTransform(placement(pixels, look.mark));
    paint(painter, look, colour, scale);
    painter.end();
    result.setDevicePixelRatio(devicePixelRatio);
    return result;
}

QIcon icon(const IconLook& look, const QPalette& palette, double scale) {
    QIcon result(new StatusIconEngine(look, colour(look, palette), scale));
    result.setIsMask(!look.level);
    return result;
}

} // namespace quellin::StatusIconImage
