#include "app/drawing/HouseSymbol.h"

#include "app/drawing/PathOperations.h"

#include <QPainterPathStroker>

namespace quellin::HouseSymbol {

namespace {

// The house is centred at x 8.5 on a canvas whose house box starts at a half point, so
// walls, floor and door lie on whole pixels at 1x and 2x and stay sharp.
constexpr double wallLeft = 2.5;
constexpr double wallRight = 14.5;
constexpr double floor = 14.5;
constexpr double eave = 7.6;
constexpr double roofWidth = 1.9;
constexpr double doorWidth = 4;
// Two points left, the door's right edge stays on a whole pixel and a wall of more than a
// pixel stands between it and the mark's circle.
constexpr double doorLeftOfMiddle = 2;

QPainterPath build(Door placedDoor) {
    QPainterPath roofLine;
    roofLine.moveTo(1.45, eave);
    roofLine.lineTo(8.5, 1.35);
    roofLine.lineTo(15.55, eave);
    QPainterPathStroker stroker;
    stroker.setCurveThreshold(PathOperations::fineCurves);
    stroker.setWidth(roofWidth);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);

    QPainterPath body;
    body.moveTo(wallLeft, floor);
    body.lineTo(wallLeft, 6.9);
    body.lineTo(8.5, 1.6);
    body.lineTo(wallRight, 6.9);
    body.lineTo(wallRight, floor);
    body.closeSubpath();

    const double doorLeft = 8.5 - doorWidth / 2 - (placedDoor == Door::left ? doorLeftOfMiddle : 0);
    QPainterPath door;
    door.addRoundedRect(QRectF(doorLeft, 10.5, doorWidth, floor - 10.5 + 1), 0.9, 0.9);

    return PathOperations::subtracted(PathOperations::united(stroker.createStroke(roofLine), body),
                                      door);
}

} // namespace

QSizeF naturalSize() {
    return {17, 15};
}

const QPainterPath& path(Door door) {
    static const QPainterPath middle = build(Door::middle);
    static const QPainterPath left = build(Door::left);
    switch (door) {
    case Door::middle:
        return middle;
    case Door::left:
        return left;
    }
    return middle;
}

} // namespace quellin::HouseSymbol
