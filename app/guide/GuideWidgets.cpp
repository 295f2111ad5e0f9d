#include "app/guide/GuideWidgets.h"

#include "app/guide/GuideModel.h"
#include "app/guide/SymbolIcon.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace quellin::GuideWidgets {

QLabel* label(const QString& text, const GuideLook& look, TextStyle style, Tone tone,
              const QString& name) {
    auto* label = new QLabel(text);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setFont(look.font(style));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, look.color(tone));
    palette.setColor(QPalette::Text, look.color(tone));
    label->setPalette(palette);
    return label;
}

QLabel* label(const std::string& text, const GuideLook& look, TextStyle style, Tone tone,
              const QString& name) {
    return label(QString::fromStdString(text), look, style, tone, name);
}

QLabel* selectable(QLabel* label) {
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setCursor(Qt::IBeamCursor);
    return label;
}

QWidget* divider(const GuideLook& look, int space) {
    auto* line = new QWidget;
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    // The line is painted over the box's own background.
    QColor blended = look.controlBackground;
    const qreal alpha = look.separator.alphaF();
    blended.setRgbF(blended.redF() * (1 - alpha) + look.separator.redF() * alpha,
                    blended.greenF() * (1 - alpha) + look.separator.greenF() * alpha,
                    blended.blueF() * (1 - alpha) + look.separator.blueF() * alpha);
    palette.setColor(QPalette::Window, blended);
    line->setPalette(palette);
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, space, 0, space);
    layout->addWidget(line);
    return holder;
}

QWidget* spacedAbove(QWidget* widget, int top, Qt::Alignment alignment) {
    auto* holder = new QWidget;
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, top, 0, 0);
    layout->addWidget(widget, 0, alignment);
    return holder;
}

QHBoxLayout* markedRow(QWidget* mark, QLabel* text, int spacing) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    row->addWidget(mark, 0, Qt::AlignTop);
    row->addWidget(text, 1);
    return row;
}

QWidget* lineSymbol(GuideSymbols::Symbol symbol, Tone tone, const GuideLook& look, TextStyle style,
                    const QString& name) {
    const QFontMetrics metrics(look.font(style));
    const int glyph = metrics.ascent() - metrics.descent() / 2;
    auto* icon = new SymbolIcon(symbol, tone, QSize(glyph + 2, metrics.height()), glyph);
    icon->setObjectName(name);
    return icon;
}

QPushButton* pushButton(const QString& caption, const QString& name, const QIcon& icon) {
    auto* button = new QPushButton(icon, caption);
    button->setObjectName(name);
    button->setAccessibleName(caption);
    reserveWidth(button, caption);
    return button;
}

void reserveWidth(QPushButton* button, const QString& caption) {
    constexpr int room = 14;
    constexpr int height = 24;
    const QString shown = button->text();
    button->setText(caption);
    const QSize natural = button->sizeHint();
    button->setText(shown);
    button->setMinimumSize(std::max(button->minimumWidth(), natural.width() + room),
                           std::max(natural.height(), height));
}

QPushButton* settingsButton(GuideModel& model, const std::string& label, const std::string& url,
                            const QString& name) {
    auto* button = pushButton(QString::fromStdString(label), name);
    QObject::connect(button, &QPushButton::clicked, &model,
                     [&model, url] { model.openSettings(url); });
    return button;
}

} // namespace quellin::GuideWidgets
