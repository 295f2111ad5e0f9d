#include "app/guide/ToggleView.h"

#include "app/drawing/GuideSymbols.h"
#include "app/guide/GuideWidgets.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace quellin {

namespace {

using Answer = std::function<void(bool)>;

QColor faded(QColor color, qreal alpha) {
    color.setAlphaF(color.alphaF() * alpha);
    return color;
}

// A tick box or a small switch that asks for the other value instead of taking it. Drawn
// here rather than by the desktop's style, so both read the same on light and dark boxes.
class AnsweringControl final : public QCheckBox {
  public:
    AnsweringControl(ToggleView::Kind kind, Answer answer)
        : m_kind(kind), m_answer(std::move(answer)) {
        setFixedSize(sizeHint());
    }
    QSize sizeHint() const override {
        return m_kind == ToggleView::Kind::tickBox ? QSize(16, 16) : QSize(30, 18);
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    bool hitButton(const QPoint& position) const override { return rect().contains(position); }
    void nextCheckState() override { m_answer(!isChecked()); }

    void paintEvent(QPaintEvent*) override {
        const GuideLook look = GuideLook::of(palette(), font());
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(isEnabled() ? 1 : 0.45);
        const QRectF area = QRectF(rect()).adjusted(1, 1, -1, -1);
        QPainterPath shape;
        const qreal radius = m_kind == ToggleView::Kind::tickBox ? 3.5 : area.height() / 2;
        shape.addRoundedRect(area, radius, radius);
        const QColor accent = palette().color(QPalette::Highlight);
        switch (m_kind) {
        case ToggleView::Kind::tickBox:
            paintTickBox(painter, look, shape, area, accent);
            break;
        case ToggleView::Kind::smallSwitch:
            paintSwitch(painter, look, shape, area, accent);
            break;
        }
        if (hasFocus()) {
            painter.setOpacity(1);
            painter.setPen(QPen(faded(accent, 0.6), 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(shape);
        }
    }

  private:
    void paintTickBox(QPainter& painter, const GuideLook& look, const QPainterPath& shape,
                      const QRectF& area, const QColor& accent) const {
        if (isChecked()) {
            painter.fillPath(shape, accent);
            GuideSymbols::paint(painter, GuideSymbols::Symbol::checkmark,
                                area.adjusted(2, 2, -2, -2), Qt::white);
            return;
        }
        painter.fillPath(shape, look.textBackground);
        painter.strokePath(shape, QPen(faded(look.primary, look.dark ? 0.5 : 0.4), 1));
    }

    void paintSwitch(QPainter& painter, const GuideLook& look, const QPainterPath& shape,
                     const QRectF& area, const QColor& accent) const {
        painter.fillPath(shape,
                         isChecked() ? accent : faded(look.primary, look.dark ? 0.28 : 0.16));
        const qreal knob = area.height() - 3;
        const qreal left = isChecked() ? area.right() - 1.5 - knob : area.left() + 1.5;
        painter.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
        painter.setBrush(Qt::white);
        painter.drawEllipse(QRectF(left, area.top() + 1.5, knob, knob));
    }

    ToggleView::Kind m_kind;
    Answer m_answer;
};

} // namespace

ToggleView::ToggleView(Kind kind, const QString& label, bool on, bool enabled,
                       std::function<void(bool)> answer, const GuideLook& look, const QString& name,
                       QWidget* parent)
    : QWidget(parent) {
    m_control = new AnsweringControl(kind, std::move(answer));
    m_control->setChecked(on);
    m_control->setEnabled(enabled);
    m_control->setObjectName(name);
    m_control->setAccessibleName(label);
    // The label carries its colour itself, so a disabled one is dimmed here.
    m_label = GuideWidgets::label(label, look, TextStyle::body,
                                  enabled ? Tone::primary : Tone::secondary, name + ".label");
    m_label->setEnabled(enabled);
    m_label->installEventFilter(this);

    // The control sits on the label's first line as a glyph of the desktop's font would,
    // centred between that font's ascent and descent, on the baseline the line really has.
    const QFontMetricsF metrics(m_label->font());
    const qreal controlBaseline =
        (m_control->sizeHint().height() + metrics.ascent() - metrics.descent()) / 2;
    setLayout(GuideWidgets::markedRow(m_control, controlBaseline, m_label,
                                      kind == Kind::smallSwitch ? 8 : 6));
}

bool ToggleView::eventFilter(QObject* watched, QEvent* event) {
    // The label answers clicks like the control, as a desktop tick box's own text does.
    if (watched == m_label && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && m_control->isEnabled()) {
        m_control->click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quellin
