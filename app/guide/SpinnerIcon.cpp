/*
 * Draws twelve spokes whose opacity depends on a phase, and a timer moves that phase on while the
 * widget is shown. Showing starts the timer, hiding stops it, and the phase is kept for the next
 * show.
 */
#include "app/guide/SpinnerIcon.h"

#include "app/guide/GuideLook.h"

#include <QPainter>
#include <QTimerEvent>

namespace quellin {

namespace {

constexpr int spokes = 12;
constexpr int diameter = 16;
constexpr int stepMilliseconds = 80;

} // namespace

SpinnerIcon::SpinnerIcon(QWidget* parent) : QWidget(parent) {
    setFixedSize(diameter, diameter);
}

void SpinnerIcon::paintEvent(QPaintEvent*) {
    const GuideLook look = GuideLook::of(palette(), font());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(rect().center() + QPointF(0.5, 0.5));
    for (int spoke = 0; spoke < spokes; ++spoke) {
        // The leading spoke is darkest; the ones behind it fade out.
        const int age = (spoke - m_phase + spokes) % spokes;
        QColor color = look.primary;
        // Age 0 gives an alpha of 0.85 and age 11 gives 0.85 - 0.6 * 11 / 12 = 0.30, so no spoke
        // vanishes.
        color.setAlphaF(0.85 - 0.6 * age / spokes);
        painter.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap));
        painter.save();
        painter.rotate(-360.0 * spoke / spokes);
        // Runs from 4 to 7 pixels off the origin, which leaves the middle open.
        painter.drawLine(QPointF(0, -diameter / 4.0), QPointF(0, -diameter / 2.0 + 1));
        painter.restore();
    }
}

void SpinnerIcon::showEvent(QShowEvent*) {
    // Zero means no timer. Without this check a second show event would start another timer and
    // lose the first one's id.
    if (m_timer == 0) {
        m_timer = startTimer(stepMilliseconds);
    }
}

void SpinnerIcon::hideEvent(QHideEvent*) {
    if (m_timer != 0) {
        killTimer(m_timer);
        m_timer = 0;
    }
}

void SpinnerIcon::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_timer) {
        // Twelve steps of 80 ms make one turn in 960 ms.
        m_phase = (m_phase + 1) % spokes;
        update();
    }
}

} // namespace quellin
