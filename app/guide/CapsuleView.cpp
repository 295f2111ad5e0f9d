/*
 * Paints a rounded capsule in one of two forms, told apart by whether the caption is empty. With a
 * caption, the size comes from the measured text plus padding; without one, it is the size given
 * to the constructor. Measuring and painting go through the same captionFont() and captionLine(),
 * so the text sits where baseline() says and fits the size hint.
 */
#include "app/guide/CapsuleView.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <cmath>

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

// The caption's line as it is set: a Japanese caption takes the height of the fallback
// font that draws it, which the desktop's Latin font alone would understate.
struct CaptionLine {
    int ascent = 0;
    int height = 0;
};

CaptionLine captionLine(const QString& caption, const QFont& font) {
    QTextLayout layout(caption, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) {
        // Wide enough that the caption stays on this single line, whose metrics are all that is
        // read.
        line.setLineWidth(1e6);
    }
    layout.endLayout();
    if (!line.isValid()) {
        const QFontMetrics metrics(font);
        return {metrics.ascent(), metrics.height()};
    }
    // Ascent and descent round up separately, because the baseline must fall on a whole pixel:
    // 10.2 and 2.6 give an ascent of 11 and a height of 14, not 13.
    const int ascent = static_cast<int>(std::ceil(line.ascent()));
    return {ascent, ascent + static_cast<int>(std::ceil(line.descent()))};
}

} // namespace

CapsuleView::CapsuleView(const QString& caption, Tone tone, QWidget* parent)
    : QWidget(parent), m_caption(caption), m_tone(tone), m_opacity(badgeOpacity) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(caption);
}

// The caption stays empty here, which is what makes sizeHint() return the bar's size and
// paintEvent() skip the text.
CapsuleView::CapsuleView(QSize size, Tone tone, qreal opacity, QWidget* parent)
    : QWidget(parent), m_tone(tone), m_opacity(opacity), m_barSize(size) {
    setFixedSize(size);
}

int CapsuleView::baseline() const {
    return captionPaddingY + captionLine(m_caption, captionFont(*this)).ascent;
}

QSize CapsuleView::sizeHint() const {
    if (m_caption.isEmpty()) {
        return m_barSize;
    }
    const QFont font = captionFont(*this);
    return {QFontMetrics(font).horizontalAdvance(m_caption) + 2 * captionPaddingX,
            captionLine(m_caption, font).height + 2 * captionPaddingY};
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
        const QFont font = captionFont(*this);
        painter.setFont(font);
        painter.setPen(look.color(m_tone));
        const int width = QFontMetrics(font).horizontalAdvance(m_caption);
        // A point passed to drawText() marks the baseline, not the top of the text, hence
        // baseline() as the vertical position.
        painter.drawText(QPointF((shape.width() - width) / 2.0, baseline()), m_caption);
    }
}

} // namespace quellin
