#include "app/drawing/BackupSymbol.h"

#include "app/drawing/PathOperations.h"

#include <QLineF>
#include <QPainterPathStroker>
#include <cmath>
#include <numbers>

namespace quellin::BackupSymbol {

namespace {

constexpr double centreX = 6.0;
constexpr double centreY = 5.0;
constexpr double radius = 4.2;
constexpr double ringWidth = 1.6;
constexpr double handWidth = 1.0;
// The ring is open on the left between these angles (degrees, anticlockwise from three
// o'clock); the arrowhead sits at the upper end and points down into the opening.
constexpr double openFrom = 180;
constexpr double openTo = 235;
// The arrowhead stays inside the circle that the icon cuts out of the house behind the mark,
// so the house keeps its distance on every side.
constexpr double headHalfWidth = 1.6;
constexpr double headLength = 2.4;

QPointF onRing(double degrees) {
    const double radians = degrees * std::numbers::pi / 180;
    return {centreX + radius * std::cos(radians), centreY - radius * std::sin(radians)};
}

QPainterPath build() {
    QPainterPathStroker ring;
    ring.setCurveThreshold(PathOperations::fineCurves);
    ring.setWidth(ringWidth);
    ring.setCapStyle(Qt::FlatCap);
    QPainterPath arc;
    const QRectF circle(centreX - radius, centreY - radius, 2 * radius, 2 * radius);
    arc.arcMoveTo(circle, openFrom);
    arc.arcTo(circle, openFrom, -(360 - (openTo - openFrom)));

    // The arrow runs anticlockwise, so at its head it heads along the ring's tangent.
    const QPointF end = onRing(openFrom);
    const double radians = openFrom * std::numbers::pi / 180;
    const QPointF along(-std::sin(radians), -std::cos(radians));
    const QPointF across(-along.y(), along.x());
    const QPointF base = end - along * 0.4;
    QPainterPath head;
    head.moveTo(base + across * headHalfWidth);
    head.lineTo(base + along * headLength);
    head.lineTo(base - across * headHalfWidth);
    head.closeSubpath();

    QPainterPathStroker hands;

    hands.setCurveThreshold(PathOperations::fineCurves);
    hands.setWidth(handWidth);
    hands.setCapStyle(Qt::RoundCap);
    hands.setJoinStyle(Qt::RoundJoin);
    QPainterPath handLines;
    handLines.moveTo(centreX, 2.2);
    handLines.lineTo(centreX, centreY);
    handLines.lineTo(centreX + 1.9, centreY + 1.2);

    return PathOperations::united(PathOperations::united(ring.createStroke(arc), head),
                                  hands.createStroke(handLines));
}

} // namespace

QSizeF naturalSize() {
    return {11, 10};
}

const QPainterPath& path() {
    static const QPainterPath mark = build();
    return mark;
}

} // namespace quellin::BackupSymbol
