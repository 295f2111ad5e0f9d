#include "app/guide/CapsuleView.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace quellin {

namespace {

constexpr int captionPaddingX = 9;
constexpr int captionPaddingY = 3;
constexpr qreal badgeOpacity = 0.14;

QFont captionFont(const QWidget& widget) {
    QFont font = GuideLook::of(widget.palette(), widget.font()).font(TextStyle::caption);
    font.setWeight(QFont::DemiBold);
    return font;
}

} // namespace

CapsuleView::CapsuleView(const QString& caption, Tone tone, QWidget* parent)
    : QWidget(parent), m_caption(caption), m_tone(tone), m_opacity(badgeOpacity) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(caption);
}

CapsuleView::CapsuleView(QSize size, Tone tone, qreal opacity, QWidget* parent)
    : QWidget(parent), m_tone(tone), m_opacity(opacity), m_barSize(size) {
    setFixedSize(size);
}

QSize CapsuleView::sizeHint() const {
    if (m_caption.isEmpty()) {
        return m_barSize;
    }
    const QFontMetrics metrics(captionFont(*this));
    return {metrics.horizontalAdvance(m_caption) + 2 * captionPaddingX,
            metrics.height() + 2 * captionPaddingY};
}

void CapsuleView::paintEvent(QPaintEvent*) {
    const GuideLook look = GuideLook::of(palette(), font());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = look.color(m_tone);
    fill.setAlphaF(fill.alphaF() * m_opacity);
    const QRectF shape = rect();
    QPainterPath capsule;
    capsule.addRoundedRect(shape, shape.height() / 2, shape.height() / 2);
    painter.fillPath(capsule, fill);
    if (!m_caption.isEmpty()) {
        painter.setFont(captionFont(*this));
        painter.setPen(look.color(m_tone));
        painter.drawText(rect(), Qt::AlignCenter, m_caption);
    }
}

} // namespace quellin
