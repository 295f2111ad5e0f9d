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

QPainterPath build() {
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

    QPainterPath door;
    door.addRoundedRect(QRectF(6.5, 10.5, 4, floor - 10.5 + 1), 0.9, 0.9);

    return PathOperations::subtracted(PathOperations::united(stroker.createStroke(roofLine), body),
                                      door);
}

} // namespace

QSizeF naturalSize() {
    return {17, 15};
}

const QPainterPath& path() {
    static const QPainterPath house = build();
    return house;
}

} // namespace quellin::HouseSymbol
