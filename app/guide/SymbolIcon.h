#pragma once

#include "app/drawing/GuideSymbols.h"
#include "app/guide/GuideLook.h"

#include <QWidget>

namespace quellin {

/// One guide symbol in a fixed box, in a colour of the current look.
class SymbolIcon final : public QWidget {
    Q_OBJECT

  public:
    /// `box` is the widget's size; the symbol is drawn `glyph` pixels high in its middle.
    SymbolIcon(GuideSymbols::Symbol symbol, Tone tone, QSize box, int glyph,
               QWidget* parent = nullptr);

    GuideSymbols::Symbol symbol() const { return m_symbol; }
    Tone tone() const { return m_tone; }
    QSize sizeHint() const override { return m_box; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    GuideSymbols::Symbol m_symbol;
    Tone m_tone;
    QSize m_box;
    int m_glyph;
};

} // namespace quellin
