/*
 * Draws the rounded frame and insets the content it surrounds. Both halves read the same table,
 * shapeOf(): setContent() takes the padding from it, paintEvent() the radius, background and
 * outline strength. Colours are looked up at every paint, so the frame follows a palette change
 * without being rebuilt.
 */
#include "app/guide/BoxView.h"

#include "app/guide/GuideLook.h"

#include <QLayout>
#include <QPainter>
#include <QPainterPath>

namespace quellin {

namespace {

struct Shape {
    qreal radius;
    QMargins padding;
    bool onText;          // the text background rather than the control background
    qreal outlineOpacity; // of the separator colour
};

Shape shapeOf(BoxView::Kind kind) {
    switch (kind) {
    case BoxView::Kind::section:
        return {10, QMargins(16, 16, 16, 16), false, 0.6};
    case BoxView::Kind::command:
        return {6, QMargins(10, 7, 10, 7), true, 1};
    case BoxView::Kind::card:
        return {8, QMargins(12, 12, 12, 12), true, 1};
    }
    return {};
}

} // namespace

BoxView::BoxView(Kind kind, QWidget* parent) : QWidget(parent), m_kind(kind) {}

void BoxView::setContent(QLayout* content) {
    content->setContentsMargins(shapeOf(m_kind).padding);
    // A widget keeps the layout it already has, so this can be called just once per box.
    setLayout(content);
}

void BoxView::paintEvent(QPaintEvent*) {
    const GuideLook look = GuideLook::of(palette(), font());
    const Shape shape = shapeOf(m_kind);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The outline is one pixel wide and lies inside the box.
    const QRectF outline = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath rounded;
    rounded.addRoundedRect(outline, shape.radius, shape.radius);
    painter.fillPath(rounded, shape.onText ? look.textBackground : look.controlBackground);
    QColor stroke = look.separator;
    // Scales the separator's own alpha: a light-mode section gets 0.13 × 0.6 = 0.078.
    stroke.setAlphaF(stroke.alphaF() * shape.outlineOpacity);
    painter.strokePath(rounded, QPen(stroke, 1));
}

} // namespace quellin
