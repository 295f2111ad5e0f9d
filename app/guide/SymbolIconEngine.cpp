/*
 * Draws the symbol afresh for each request instead of scaling a stored image. Direct painting and
 * both pixmap calls end in `paint`, so dimming is decided in one place; the icon's on or off state
 * has no effect.
 */
#include "app/guide/SymbolIconEngine.h"

#include <QPainter>
#include <QPixmap>

namespace quellin {

SymbolIconEngine::SymbolIconEngine(GuideSymbols::Symbol symbol, QColor color)
    : m_symbol(symbol), m_color(color) {}

QIcon SymbolIconEngine::icon(GuideSymbols::Symbol symbol, QColor color) {
    // The icon takes ownership of the engine.
    return QIcon(new SymbolIconEngine(symbol, color));
}

void SymbolIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) {
    QColor color = m_color;
    if (mode == QIcon::Disabled) {
        // Multiplies the alpha, so a colour at 0.5 drops to 0.2.
        color.setAlphaF(color.alphaF() * 0.4);
    }
    GuideSymbols::paint(*painter, m_symbol, rect, color);
}

QPixmap SymbolIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    return scaledPixmap(size, mode, state, 1);
}

QPixmap SymbolIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                                       qreal scale) {
    // A size of 16 by 16 at scale 2 allocates 32 by 32 pixels; with the ratio set, the painter
    // still works in 16 by 16 units.
    QPixmap pixmap(size * scale);
    pixmap.setDevicePixelRatio(scale);
    // A new pixmap's content is undefined, so it has to be cleared first.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(&painter, QRect(QPoint(), size), mode, state);
    return pixmap;
}

QIconEngine* SymbolIconEngine::clone() const {
    return new SymbolIconEngine(m_symbol, m_color);
}

} // namespace quellin
