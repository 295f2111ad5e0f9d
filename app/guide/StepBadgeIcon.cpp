/*
 * Paints a badge of fixed size from the two values given at construction. Colours and fonts are
 * looked up at each paint, so a repaint picks up a changed palette.
 */
#include "app/guide/StepBadgeIcon.h"

#include "app/drawing/GuideSymbols.h"
#include "app/guide/GuideLook.h"

#include <QPainter>

namespace quellin {

namespace {

constexpr int diameter = 28;
constexpr qreal ringWidth = 2;

} // namespace

StepBadgeIcon::StepBadgeIcon(bool done, int number, QWidget* parent)
    : QWidget(parent), m_done(done), m_number(number) {
    setFixedSize(diameter, diameter);
}

void StepBadgeIcon::paintEvent(QPaintEvent*) {
    const GuideLook look = GuideLook::of(palette(), font());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF disc = QRectF(rect());
    if (m_done) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(look.green);
        painter.drawEllipse(disc);
        QRectF tick(0, 0, look.typePixels(14), look.typePixels(14));
        tick.moveCenter(disc.center());
        GuideSymbols::paint(painter, GuideSymbols::Symbol::checkmark, tick, Qt::white);
        return;
    }
    // This pen also colours the number drawn below.
    painter.setPen(QPen(look.orange, ringWidth));
    painter.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so the circle is inset by half the ring's width: the path is
    // 26 pixels across and the ring's outer edge reaches the full 28.
    painter.drawEllipse(
        disc.adjusted(ringWidth / 2, ringWidth / 2, -ringWidth / 2, -ringWidth / 2));
    QFont number = look.font(TextStyle::headline);
    // Enlarges the headline font by 14/13, so 13 points become 14.
    number.setPointSizeF(number.pointSizeF() * 14 / 13);
    painter.setFont(number);
    painter.drawText(rect(), Qt::AlignCenter, QString::number(m_number));
}

} // namespace quellin
