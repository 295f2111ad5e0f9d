#pragma once

#include "app/drawing/DrawnIconEngine.h"
#include "app/drawing/GuideSymbols.h"

#include <QColor>
#include <QIcon>

namespace quellin {

/// Draws a guide symbol for a button at whatever size and pixel ratio it is asked for.
class SymbolIconEngine final : public DrawnIconEngine {
  public:
    SymbolIconEngine(GuideSymbols::Symbol symbol, QColor color);

    /// An icon of `symbol` in `color`; dimmed when its button is disabled.
    static QIcon icon(GuideSymbols::Symbol symbol, QColor color);

    QIconEngine* clone() const override;

  protected:
    QImage picture(QSize pixels, double ratio, QIcon::Mode mode) const override;

  private:
    GuideSymbols::Symbol m_symbol;
    QColor m_color;
};

} // namespace quellin
