/*
 * Paints one symbol centred in a widget of fixed size; the glyph's size is independent of the box,
 * and the tone becomes a colour only at paint time, so a repaint follows the current palette.
 */
#include "app/guide/SymbolIcon.h"

#include <QPainter>

namespace quellin {

SymbolIcon::SymbolIcon(GuideSymbols::Symbol symbol, Tone tone, QSize box, int glyph,
                       QWidget* parent)
    : QWidget(parent), m_symbol(symbol), m_tone(tone), m_box(box), m_glyph(glyph) {
    setFixedSize(box);
}

void SymbolIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QRectF glyph(0, 0, m_glyph, m_glyph);
    glyph.moveCenter(QRectF(rect()).center());
    GuideSymbols::paint(painter, m_symbol, glyph, GuideLook::of(palette(), font()).color(m_tone));
}

} // namespace quellin
