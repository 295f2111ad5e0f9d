#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>

class QPainter;

/// The guide's symbols, drawn as vector paths so they stay crisp at any scale.
namespace quellin::GuideSymbols {

enum class Symbol {
    house,           ///< a filled house with a door
    checkmark,       ///< a bold tick
    documents,       ///< two overlapping sheets: copy
    info,            ///< an "i" in a circle
    warning,         ///< a filled triangle with an exclamation mark
    checkmarkCircle, ///< a filled circle with a tick cut out
    shareUp,         ///< a tray with an arrow leaving it upwards
    saveDown,        ///< a tray with an arrow going down into it
};

/// The symbol as one area to fill, scaled to fit `box` and centred in it.
QPainterPath path(Symbol symbol, const QRectF& box);

/// Fills the symbol in `color`, antialiased.
void paint(QPainter& painter, Symbol symbol, const QRectF& box, const QColor& color);

} // namespace quellin::GuideSymbols
