/*
 * Lays out the lockout card with its explanation, optional address warning, text and buttons, and
 * reports each button press to the model. The card string is copied into the view once; the same
 * string is displayed, handed to the model by the buttons and compared with the model's copied
 * text. The display goes through HTML so that wrapped lines can hang under their bullets. After
 * construction only the copy button changes, through showCopied(), whenever the model announces a
 * new copied text.
 */
#include "app/guide/CardSectionView.h"

#include "app/drawing/SymbolIconEngine.h"
#include "app/guide/GuideModel.h"
#include "app/guide/GuideWidgets.h"
#include "core/guide/Guide.h"
#include "core/model/Text.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quellin {

namespace {

QPushButton* button(const std::string& title, GuideSymbols::Symbol symbol, const GuideLook& look,
                    const QString& name) {
    return GuideWidgets::pushButton(QString::fromStdString(title), name,
                                    SymbolIconEngine::icon(symbol, look.primary));
}

// The part of a card line that its wrapped continuation lines are indented by: the leading
// spaces and a bullet with the space after it.
QString hangingPrefix(const QString& line) {
    qsizetype end = 0;
    while (end < line.size() && line[end] == ' ') {
        ++end;
    }
    // U+2022 is the bullet and U+30FB the Japanese middle dot. For "  • Open" the prefix is "  •
    // ", four characters; a line without a mark gets its leading spaces alone.
    if (end < line.size() && (line[end] == QChar(0x2022) || line[end] == QChar(0x30FB))) {
        ++end;
        if (end < line.size() && line[end] == ' ') {
            ++end;
        }
    }
    return line.left(end);
}

// The card line by line, each wrapped line continuing under the text of its first line
// rather than at the left edge, so the card's structure stays readable when it wraps.
QString hangingLines(const std::string& card, const QFont& font) {
    // Fractional metrics, because an indent rounded to whole pixels would drift from the text it
    // has to line up with.
    const QFontMetricsF metrics(font);
    QString html;
    for (const QString& line : QString::fromStdString(card).split('\n')) {
        if (line.isEmpty()) {
            // The toolkit's own mark for an empty paragraph; anything else would either be
            // dropped or end up in a copied selection.
            html += "<p style=\"-qt-paragraph-type:empty; margin:0\"><br /></p>";
            continue;
        }
        const qreal hang = metrics.horizontalAdvance(hangingPrefix(line));
        // The margin shifts the whole paragraph right and the negative indent pulls its first line
        // back: with a hang of 28.80, the first line starts at 0 and the others at 28.80. pre-wrap
        // keeps runs of spaces that HTML would collapse. The card's line is inserted last, so a
        // "%1" in it is not taken for a placeholder, and escaped, so "<" stays text.
        html += QString("<p style=\"margin:0; margin-left:%1px; text-indent:-%1px; "
                        "white-space:pre-wrap\">%2</p>")
                    .arg(hang, 0, 'f', 2)
                    .arg(line.toHtmlEscaped());
    }
    return html;
}

QWidget* cardText(const std::string& card, const GuideLook& look, Lang lang) {
    // Created without a parent; it gets one when the column it is added to is installed in the
    // section.
    auto* frame = new BoxView(BoxView::Kind::card);
    frame->setObjectName("card.frame");
    auto* text = GuideWidgets::selectable(GuideWidgets::label(
        std::string(), look, TextStyle::monospaced, Tone::primary, "card.text"));
    // The font must be final before hangingLines() runs, since the indents are measured with it.
    if (lang == Lang::ja) {
        text->setFont(GuideWidgets::withJapaneseColumns(text->font()));
    }
    text->setTextFormat(Qt::RichText);
    text->setText(hangingLines(card, text->font()));
    text->setAccessibleName(QString::fromStdString(Text::cardTitle(lang)));
    auto* layout = new QVBoxLayout;
    layout->addWidget(text);
    frame->setContent(layout);
    return frame;
}

} // namespace

CardSectionView::CardSectionView(GuideModel& model, const UnlockGuide& guide, const GuideLook& look,
                                 QWidget* parent)
    : BoxView(Kind::section, parent), m_model(model), m_card(guide.card.value_or("")),
      m_look(look) {
    setObjectName("card");
    const Lang lang = model.lang();
    auto* column = new QVBoxLayout;
    column->setSpacing(10);
    column->addWidget(GuideWidgets::label(Text::cardTitle(lang), look, TextStyle::headline,
                                          Tone::primary, "card.title"));
    column->addWidget(GuideWidgets::label(
        pick(lang,
             "締め出されたときには、この画面は見られません。持ち歩く機器（スマホなど）に控えておき"
             "ます。",
             "When you are locked out you cannot see this window. Keep the card on the device you "
             "carry, such as your phone."),
        look, TextStyle::callout, Tone::secondary, "card.intro"));
    if (const auto warning = Guide::cardAddressWarning(guide, lang)) {
        column->addLayout(GuideWidgets::markedRow(
            GuideWidgets::lineSymbol(GuideSymbols::Symbol::warning, Tone::orange, look,
                                     TextStyle::callout, "card.warning.symbol"),
            GuideWidgets::latinBaseline(look, TextStyle::callout),
            GuideWidgets::label(*warning, look, TextStyle::callout, Tone::orange, "card.warning"),
            4));
    }
    column->addWidget(cardText(m_card, look, lang));

    // showCopied() uses this pointer, so it has to be set before the first call below.
    m_copy =
        button(pick(lang, "コピー", "Copy"), GuideSymbols::Symbol::documents, look, "card.copy");
    // showCopied() swaps the caption later; the width is reserved for the other text in advance.
    GuideWidgets::reserveWidth(m_copy,
                               QString::fromStdString(pick(lang, "コピーしました", "Copied")));
    auto* share =
        button(pick(lang, "共有…", "Share…"), GuideSymbols::Symbol::shareUp, look, "card.share");
    auto* save =
        button(pick(lang, "保存…", "Save…"), GuideSymbols::Symbol::saveDown, look, "card.save");
    // Copying also tells the model that the card was taken; the other two buttons just pass the
    // text on.
    connect(m_copy, &QPushButton::clicked, this, [this] {
        m_model.copy(m_card);
        m_model.takeCard();
    });
    connect(share, &QPushButton::clicked, this, [this] { m_model.share(m_card); });
    connect(save, &QPushButton::clicked, this, [this] { m_model.save(m_card); });
    connect(&model, &GuideModel::copiedChanged, this, &CardSectionView::showCopied);
    // The signal reports later changes only, so the initial state is set by hand. After a rebuild
    // of the guide the card may already be the copied text.
    showCopied();

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addWidget(m_copy);
    buttons->addWidget(share);
    buttons->addWidget(save);
    buttons->addStretch();
    column->addLayout(buttons);
    column->addWidget(GuideWidgets::label(Guide::cardPrivacyNote(guide, lang), look,
                                          TextStyle::footnote, Tone::secondary, "card.privacy"));
    setContent(column);
}

void CardSectionView::showCopied() {
    // Compares texts rather than remembering a click, so copying anything else turns the button
    // back.
    const bool copied = m_model.copied() == m_card;
    const Lang lang = m_model.lang();
    m_copy->setText(QString::fromStdString(copied ? pick(lang, "コピーしました", "Copied")
                                                  : pick(lang, "コピー", "Copy")));
    // The accessible name follows the caption, so a screen reader hears the same state that is
    // shown.
    m_copy->setAccessibleName(m_copy->text());
    m_copy->setIcon(SymbolIconEngine::icon(copied ? GuideSymbols::Symbol::checkmark
                                                  : GuideSymbols::Symbol::documents,
                                           m_look.primary));
}

} // namespace quellin
