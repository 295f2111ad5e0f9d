/*
 * Lays out a note as a section: a symbol for its outcome on the left, and on the right the title,
 * the text and, if the note offers one, a settings button. Everything is built once in the
 * constructor from the note it is given.
 */
#include "app/guide/AfterUnlockView.h"

#include "app/guide/GuideWidgets.h"
#include "app/guide/SymbolIcon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quellin {

AfterUnlockView::AfterUnlockView(GuideModel& model, const GuideNote& note, const GuideLook& look,
                                 QWidget* parent)
    : BoxView(Kind::section, parent) {
    setObjectName("afterUnlock");
    const int glyph = look.typePixels(21);
    auto* mark = note.ok ? new SymbolIcon(GuideSymbols::Symbol::checkmarkCircle, Tone::green,
                                          QSize(28, glyph), glyph)
                         : new SymbolIcon(GuideSymbols::Symbol::warning, Tone::orange,
                                          QSize(28, glyph), glyph);
    mark->setObjectName("afterUnlock.symbol");

    auto* body = new QVBoxLayout;
    body->setSpacing(8);
    body->addWidget(GuideWidgets::label(note.title, look, TextStyle::headline, Tone::primary,
                                        "afterUnlock.title"));
    body->addWidget(GuideWidgets::label(note.text, look, TextStyle::callout, Tone::primary,
                                        "afterUnlock.text"));
    // Both optionals must be set before they are dereferenced below; with either one missing, the
    // view has no button.
    if (note.settingsLabel && note.settingsURL) {
        // The left alignment keeps the button at its own width instead of stretching it across the
        // column.
        body->addWidget(GuideWidgets::settingsButton(model, *note.settingsLabel, *note.settingsURL,
                                                     "afterUnlock.settings"),
                        0, Qt::AlignLeft);
    }

    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    // Aligned to the top, the symbol stays beside the title however tall the text grows, while the
    // stretch of 1 gives the spare width to the text.
    row->addWidget(mark, 0, Qt::AlignTop);
    row->addLayout(body, 1);
    setContent(row);
}

} // namespace quellin
