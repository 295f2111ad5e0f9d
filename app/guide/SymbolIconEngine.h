#pragma once

#include "app/guide/GuideSymbols.h"

#include <QColor>
#include <QIcon>
#include <QIconEngine>

namespace quellin {

/// Draws a guide symbol for a button at whatever size and pixel ratio it is asked for.
class SymbolIconEngine final : public QIconEngine {
  public:
    SymbolIconEngine(GuideSymbols::Symbol symbol, QColor color);

    /// An icon of `symbol` in `color`; dimmed when its button is disabled.
    static QIcon icon(GuideSymbols::Symbol symbol, QColor color);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override;
    QIconEngine* clone() const override;

  private:
    GuideSymbols::Symbol m_symbol;
    QColor m_color;
};

} // namespace quellin
