/*
 * Builds each symbol as a single fillable outline on a fixed grid, then maps it into the caller's
 * box. paint() goes through path(), which picks the outline in designed() and scales and centres
 * it. Lines are turned into areas by stroked() before they are joined or cut, so one fill in one
 * colour draws a whole symbol.
 */
#include "app/drawing/GuideSymbols.h"

#include "app/drawing/HouseSymbol.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <QPolygonF>
#include <QTransform>
#include <algorithm>
#include <initializer_list>

namespace quellin::GuideSymbols {

namespace {

// Every symbol is designed on a 24 × 24 grid.
constexpr qreal grid = 24;

// The result is the area the pen covers, not a line. Round caps reach half of `width` past each
// end, so end points must stay that far inside the grid.
QPainterPath stroked(const QPainterPath& line, qreal width) {
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(line).simplified();
}

QPainterPath polyline(std::initializer_list<QPointF> points) {
    QPainterPath line;
    bool first = true;
    for (const QPointF& point : points) {
        if (first) {
            line.moveTo(point);
            first = false;
        } else {
            line.lineTo(point);
        }
    }
    return line;
}

QPainterPath circle(QPointF centre, qreal radius) {
    QPainterPath shape;
    shape.addEllipse(centre, radius, radius);
    return shape;
}

QPainterPath roundedRect(const QRectF& rect, qreal radius) {
    QPainterPath shape;
    shape.addRoundedRect(rect, radius, radius);
    return shape;
}

// The tray icon's house, fitted to the grid: one house wherever the product shows it.
QPainterPath house() {
    const QSizeF natural = HouseSymbol::naturalSize();
    // The longer side gets 20 of the 24 units. For the natural size of 17 × 15 the scale is 20 /
    // 17, about 1.18, which leaves margins of 2 at the sides and about 3.2 above and below.
    const qreal scale = (grid - 4) / std::max(natural.width(), natural.height());
    QTransform fit;
    // Qt applies the later call to the points first, so the house is scaled and then moved, and
    // the offset stays in grid units.
    fit.translate((grid - natural.width() * scale) / 2, (grid - natural.height() * scale) / 2);
    fit.scale(scale, scale);
    return fit.map(HouseSymbol::path());
}

QPainterPath tick(std::initializer_list<QPointF> points, qreal width) {
    return stroked(polyline(points), width);
}

QPainterPath documents() {
    const QRectF back(3.4, 2.4, 12, 15);
    const QRectF front(8.6, 6.6, 12, 15);
    // The front sheet's area, grown by 1.6, is cut from the back outline. The front stroke reaches
    // 0.9 beyond its rectangle, so a gap of 0.7 stays clear between the sheets.
    const QPainterPath frontArea = roundedRect(front.adjusted(-1.6, -1.6, 1.6, 1.6), 3.6);
    const QPainterPath backOutline = stroked(roundedRect(back, 2.6), 1.8);
    return backOutline.subtracted(frontArea).united(stroked(roundedRect(front, 2.6), 1.8));
}

QPainterPath info() {
    return stroked(circle({12, 12}, 9.6), 1.8)
        .united(circle({12, 7.5}, 1.4))
        .united(roundedRect({10.95, 10.2, 2.1, 7.6}, 1.05));
}

QPainterPath warning() {
    QPainterPath triangle;
    triangle.addPolygon(QPolygonF({{12, 3.2}, {21.6, 19.8}, {2.4, 19.8}}));
    // Without closing, the stroke below would miss the side from the lower left corner back to the
    // top.
    triangle.closeSubpath();
    // A stroke of 3 adds 1.5 around the triangle and rounds its corners; the bottom edge moves
    // from 19.8 to 21.3.
    const QPainterPath rounded = triangle.united(stroked(triangle, 3));
    const QPainterPath mark =
        roundedRect({10.85, 8.4, 2.3, 7.2}, 1.15).united(circle({12, 17.9}, 1.35));
    return rounded.subtracted(mark);
}

QPainterPath checkmarkCircle() {
    return circle({12, 12}, 10.6).subtracted(tick({{7.2, 12.4}, {10.6, 15.8}, {16.9, 8.6}}, 2.4));
}

QPainterPath tray() {
    // The top stays open between x 8.6 and 15.4, so the arrow's shaft at x 12 passes through
    // without touching the rim.
    return stroked(polyline({{8.6, 9.6}, {5, 9.6}, {5, 21.4}, {19, 21.4}, {19, 9.6}, {15.4, 9.6}}),
                   1.8);
}

QPainterPath shareUp() {
    // The parts are united rather than added to one path: under QPainterPath's default odd-even
    // rule, the overlap of shaft and head would turn into a hole.
    return tray()
        .united(stroked(polyline({{12, 2.6}, {12, 15.2}}), 1.8))
        .united(stroked(polyline({{8.2, 6.4}, {12, 2.6}, {15.8, 6.4}}), 1.8));
}

QPainterPath saveDown() {
    return tray()
        .united(stroked(polyline({{12, 2.4}, {12, 15.6}}), 1.8))
        .united(stroked(polyline({{8.2, 11.8}, {12, 15.6}, {15.8, 11.8}}), 1.8));
}

QPainterPath designed(Symbol symbol) {
    switch (symbol) {
    case Symbol::house:
        return house();
    case Symbol::checkmark:
        return tick({{4.6, 12.8}, {9.6, 17.8}, {19.4, 6}}, 3);
    case Symbol::documents:
        return documents();
    case Symbol::info:
        return info();
    case Symbol::warning:
        return warning();
    case Symbol::checkmarkCircle:
        return checkmarkCircle();
    case Symbol::shareUp:
        return shareUp();
    case Symbol::saveDown:
        return saveDown();
    }
    // A value outside the enumeration gives an empty path, which fills nothing.
    return {};
}

} // namespace

QPainterPath path(Symbol symbol, const QRectF& box) {
    // The shorter side decides the scale. A box of 48 × 24 at the origin gives scale 1 and an
    // offset of 12 across, so the symbol covers x 12 to 36.
    const qreal scale = std::min(box.width(), box.height()) / grid;
    QTransform transform;
    transform.translate(box.center().x() - grid * scale / 2, box.center().y() - grid * scale / 2);
    transform.scale(scale, scale);
    return transform.map(designed(symbol));
}

void paint(QPainter& painter, Symbol symbol, const QRectF& box, const QColor& color) {
    // Saving and restoring keeps the antialiasing hint from leaking into the caller's later
    // drawing.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path(symbol, box), color);
    painter.restore();
}

} // namespace quellin::GuideSymbols
