/*
 * Builds the labels, rows, dividers and buttons of the guide's sections from a GuideLook. Most of
 * the work is measuring: firstBaseline lays out a label's first line, and the row helpers turn the
 * difference between two baselines into extra top margin. Those margins count in later
 * measurements, so a label's text and font must be final before it is aligned. Widgets are made
 * without a parent and pass to whichever layout or parent takes them in.
 */
#include "app/guide/GuideWidgets.h"

#include "app/guide/GuideModel.h"
#include "app/guide/SymbolIcon.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace quellin::GuideWidgets {

namespace {

// Kana, the common ideographs and the full-width forms: text that breaks between characters.
bool isJapanese(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x3040 && u <= 0x30FF) || (u >= 0x4E00 && u <= 0x9FFF) ||
           (u >= 0xFF00 && u <= 0xFFEF);
}

// The least a paragraph's last line holds: 「ません。」 rather than 「ん。」.
constexpr qsizetype shortestTail = 4;

} // namespace

QString withoutShortTails(const QString& text) {
    QStringList paragraphs = text.split(u'\n');
    for (QString& paragraph : paragraphs) {
        // Five characters or fewer are left alone, as joining the last four would leave at most
        // one place to break.
        if (paragraph.size() <= shortestTail + 1) {
            continue;
        }
        const qsizetype from = paragraph.size() - shortestTail;
        const QString tail = paragraph.mid(from);
        const bool japanese = std::any_of(tail.begin(), tail.end(), isJapanese);
        // A joiner inside a surrogate pair would split the character, and a tail with a space is
        // left as it is.
        const bool unbroken = std::none_of(tail.begin(), tail.end(),
                                           [](QChar c) { return c.isSpace() || c.isSurrogate(); });
        if (!japanese || !unbroken) {
            continue;
        }
        // U+2060 WORD JOINER: no break here, and nothing drawn.
        QString joined;
        // Three joiners go between the four characters and none before the first, so the line can
        // still break ahead of the tail: ten characters keep six free and hold the last four
        // together.
        for (qsizetype i = 0; i < tail.size(); ++i) {
            joined += (i > 0 ? QStringLiteral("\u2060") : QString()) + tail[i];
        }
        paragraph = paragraph.left(from) + joined;
    }
    return paragraphs.join(u'\n');
}

QLabel* label(const QString& text, const GuideLook& look, TextStyle style, Tone tone,
              const QString& name) {
    const QString shown = withoutShortTails(text);
    auto* label = new QLabel(shown);
    if (shown != text) {
        // Read out as written, without the joiners.
        label->setAccessibleName(text);
    }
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

QFont withJapaneseColumns(QFont font) {
    // The search runs once, on the first call, and its result serves every later one, including an
    // empty result when no family fits.
    static const QString family = [] {
        for (const QString& candidate : QFontDatabase::families(QFontDatabase::Japanese)) {
            const QFontMetricsF metrics{QFont(candidate)};
            const qreal column = metrics.horizontalAdvance(u'M');
            // Fits when i is as wide as M and the kana exactly twice that, for example 8, 8 and
            // 16. The comparison is exact because a small difference would add up along a line.
            if (column > 0 && metrics.horizontalAdvance(u'i') == column &&
                metrics.horizontalAdvance(QChar(0x3042)) == 2 * column) {
                return candidate;
            }
        }
        return QString();
    }();
    if (!family.isEmpty()) {
        // The original family stays second, for characters the Japanese one lacks.
        font.setFamilies({family, font.family()});
    }
    return font;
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
    // Mixes by the separator's alpha into an opaque colour: black at 0.1 over white gives 0.9 in
    // each channel.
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

qreal firstBaseline(const QLabel* label) {
    // The first line alone decides; laid out without a width it holds every font the
    // beginning of the text needs.
    QTextLayout layout(label->text().section(u'\n', 0, 0), label->font());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) {
        // Wide enough that the line never wraps, so its ascent covers all the fonts in it.
        line.setLineWidth(1e6);
    }
    layout.endLayout();
    const qreal ascent = line.isValid() ? line.ascent() : QFontMetricsF(label->font()).ascent();
    // Counting the margin means a label already moved down reports its new baseline, and aligning
    // it again adds nothing more.
    return label->contentsMargins().top() + ascent;
}

qreal latinBaseline(const GuideLook& look, TextStyle style) {
    return QFontMetricsF(look.font(style)).ascent();
}

QHBoxLayout* markedRow(QWidget* mark, qreal markBaseline, QLabel* text, int spacing) {
    // Both are drawn at whole pixels; the difference, rounded, is what they are apart.
    const int shift = qRound(firstBaseline(text) - markBaseline);
    auto* markColumn = new QVBoxLayout;
    markColumn->setContentsMargins(0, std::max(0, shift), 0, 0);
    markColumn->setSpacing(0);
    markColumn->addWidget(mark);
    // Takes up the spare height, so the mark stays by the first line when the text wraps to
    // several.
    markColumn->addStretch();
    if (shift < 0) {
        const QMargins margins = text->contentsMargins();
        text->setContentsMargins(margins.left(), margins.top() - shift, margins.right(),
                                 margins.bottom());
    }
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    row->addLayout(markColumn);
    row->addWidget(text, 1);
    return row;
}

QHBoxLayout* markedRow(QLabel* mark, QLabel* text, int spacing) {
    // Must come before the mark is measured, since it may change the mark's margin. What is left
    // between the two rounds to zero, so the row adds no second shift.
    alignFirstBaselines(mark, text);
    return markedRow(static_cast<QWidget*>(mark), firstBaseline(mark), text, spacing);
}

void alignFirstBaselines(QLabel* a, QLabel* b) {
    const int shift = qRound(firstBaseline(b) - firstBaseline(a));
    // With a at 12 and b at 15 the shift is 3 and a gets it; at equal baselines b gets a margin of
    // 0 more.
    QLabel* higher = shift > 0 ? a : b;
    const QMargins margins = higher->contentsMargins();
    higher->setContentsMargins(margins.left(), margins.top() + std::abs(shift), margins.right(),
                               margins.bottom());
}

QWidget* lineSymbol(GuideSymbols::Symbol symbol, Tone tone, const GuideLook& look, TextStyle style,
                    const QString& name) {
    const QFontMetrics metrics(look.font(style));
    // Taller than lowercase letters yet short of the full ascent: ascent 12 and descent 3 give 12
    // - 1 = 11, in an icon 13 wide and as high as the line.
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
    // The size hint depends on the current text, so the caption is put in just for measuring and
    // the shown text is put back afterwards.
    button->setText(caption);
    const QSize natural = button->sizeHint();
    button->setText(shown);
    // The width only grows, so calling this for each caption a button can show keeps the widest:
    // hints of 60 and then 80 give 74 and then 94.
    button->setMinimumSize(std::max(button->minimumWidth(), natural.width() + room),
                           std::max(natural.height(), height));
}

QPushButton* settingsButton(GuideModel& model, const std::string& label, const std::string& url,
                            const QString& name) {
    auto* button = pushButton(QString::fromStdString(label), name);
    // The address is captured by value because the click comes after this call returns; with the
    // model as context, the connection ends when the model is destroyed.
    QObject::connect(button, &QPushButton::clicked, &model,
                     [&model, url] { model.openSettings(url); });
    return button;
}

} // namespace quellin::GuideWidgets
