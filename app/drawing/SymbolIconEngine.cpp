/*
 * Supplies DrawnIconEngine with pictures of one symbol in one colour, keeping none of them between
 * requests.
 */
#include "app/drawing/SymbolIconEngine.h"

#include <QPainter>

namespace quellin {

SymbolIconEngine::SymbolIconEngine(GuideSymbols::Symbol symbol, QColor color)
    : DrawnIconEngine(Shape::fillsBox), m_symbol(symbol), m_color(color) {}

QIcon SymbolIconEngine::icon(GuideSymbols::Symbol symbol, QColor color) {
    return QIcon(new SymbolIconEngine(symbol, color));
}

QIconEngine* SymbolIconEngine::clone() const {
    return new SymbolIconEngine(m_symbol, m_color);
}

QImage SymbolIconEngine::picture(QSize pixels, double ratio, QIcon::Mode mode) const {
    QColor color = m_color;
    if (mode == QIcon::Disabled) {
        // The dimming multiplies the colour's own opacity, so 0.5 becomes 0.2.
        color.setAlphaF(color.alphaF() * 0.4);
    }
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // Set before the painter starts, so that it works in logical units: 44 pixels at ratio 2 give
    // a box of 22.
    image.setDevicePixelRatio(ratio);
    // A new QImage holds uninitialised pixels, so it must be cleared before drawing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    GuideSymbols::paint(painter, m_symbol, QRectF(QPointF(), QSizeF(pixels) / ratio), color);
    return image;
}

} // namespace quellin
