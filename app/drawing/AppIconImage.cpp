#include "app/drawing/AppIconImage.h"

#include "app/drawing/AppIconEngine.h"
#include "app/drawing/HouseSymbol.h"
#include "app/drawing/StatusIconImage.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>

namespace quellin::AppIconImage {

namespace {

// The tile leaves a margin of a sixteenth on every side, as launchers expect of an icon
// with a shape of its own.
constexpr double tileInset = 16;
constexpr double tileRadius = 48;

// One point of the tray's house is eight units here, so at 16, 32, 48, 64, 128 and 256
// pixels it is a whole number of half pixels and its walls meet the pixel grid. The
// origin centres the house's outline in the tile.
constexpr double houseScale = 8;
constexpr double houseX = 60;
constexpr double houseY = 68;

QColor tileColour() {
    return StatusIconImage::colour(IconLook{Level::ok, false}, QPalette());
}

const QColor houseColour(Qt::white);

QPainterPath tile() {
    QPainterPath shape;
    const double side = designSize - 2 * tileInset;
    shape.addRoundedRect(QRectF(tileInset, tileInset, side, side), tileRadius, tileRadius);
    return shape;
}

QTransform housePlacement() {
    return QTransform(houseScale, 0, 0, houseScale, houseX, houseY);
}

// The house's placement in an image of `pixels`, moved by less than a pixel so that the
// left and bottom edges of its outline fall on whole pixels.
QTransform housePlacement(int pixels) {
    const double scale = static_cast<double>(pixels) / designSize;
    const QTransform placed = housePlacement() * QTransform::fromScale(scale, scale);
    const QRectF outline = placed.mapRect(HouseSymbol::path().boundingRect());
    return placed * QTransform::fromTranslate(std::round(outline.left()) - outline.left(),
                                              std::round(outline.bottom()) - outline.bottom());
}

// SVG numbers: four decimals at most, no trailing zeros, no negative zero.
QByteArray number(double value) {
    QByteArray text = QByteArray::number(value, 'f', 4);
    while (text.endsWith('0')) {
        text.chop(1);
    }
    if (text.endsWith('.')) {
        text.chop(1);
    }
    return text == "-0" ? QByteArray("0") : text;
}

QByteArray point(const QPainterPath::Element& element) {
    return number(element.x) + ' ' + number(element.y);
}

QByteArray pathData(const QPainterPath& path) {
    QByteArray data;
    for (int i = 0; i < path.elementCount(); ++i) {
        const auto element = path.elementAt(i);
        switch (element.type) {
        case QPainterPath::MoveToElement:
            data += 'M' + point(element);
            break;
        case QPainterPath::LineToElement:
            data += 'L' + point(element);
            break;
        case QPainterPath::CurveToElement:
            // A cubic curve is its first control point followed by two data elements.
            data += 'C' + point(element) + ' ' + point(path.elementAt(i + 1)) + ' ' +
                    point(path.elementAt(i + 2));
            i += 2;
            break;
        case QPainterPath::CurveToDataElement:
            break; // taken with the curve it belongs to
        }
    }
    return data;
}

QByteArray fillRule(const QPainterPath& path) {
    return path.fillRule() == Qt::OddEvenFill ? "evenodd" : "nonzero";
}

QByteArray colourName(const QColor& colour) {
    return colour.name(QColor::HexRgb).toLatin1();
}

} // namespace

QImage image(int pixels) {
    QImage result(std::max(pixels, 0), std::max(pixels, 0), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    if (pixels <= 0) {
        return result;
    }
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    const double scale = static_cast<double>(pixels) / designSize;
    painter.setTransform(QTransform::fromScale(scale, scale));
    painter.fillPath(tile(), tileColour());
    painter.setTransform(housePlacement(pixels));
    painter.fillPath(HouseSymbol::path(), houseColour);
    painter.end();
    return result;
}

QByteArray svg() {
    const QByteArray size = QByteArray::number(designSize);
    const QTransform house = housePlacement();
    const QPainterPath tileShape = tile();
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
           size + "\" height=\"" + size + "\" viewBox=\"0 0 " + size + ' ' + size +
           "\">\n"
           "  <path fill=\"" +
           colourName(tileColour()) + "\" fill-rule=\"" + fillRule(tileShape) + "\" d=\"" +
           pathData(tileShape) +
           "\"/>\n"
           "  <path fill=\"" +
           colourName(houseColour) + "\" fill-rule=\"" + fillRule(HouseSymbol::path()) +
           "\" transform=\"matrix(" + number(house.m11()) + ' ' + number(house.m12()) + ' ' +
           number(house.m21()) + ' ' + number(house.m22()) + ' ' + number(house.dx()) + ' ' +
           number(house.dy()) + ")\" d=\"" + pathData(HouseSymbol::path()) +
           "\"/>\n"
           "</svg>\n";
}

QIcon icon() {
    return QIcon(new AppIconEngine);
}

} // namespace quellin::AppIconImage
