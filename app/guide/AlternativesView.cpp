/*
 * Builds a titled list entirely in its constructor: every string becomes one row of a bullet and
 * its text, and the finished column goes to the box, which adds its padding and takes the layout
 * over. Nothing refers back to the strings afterwards.
 */
#include "app/guide/AlternativesView.h"

#include "app/guide/GuideWidgets.h"
#include "core/model/Text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quellin {

AlternativesView::AlternativesView(const std::vector<std::string>& alternatives, Lang lang,
                                   const GuideLook& look, QWidget* parent)
    : BoxView(Kind::section, parent) {
    setObjectName("alternatives");
    auto* column = new QVBoxLayout;
    column->setSpacing(8);
    column->addWidget(GuideWidgets::label(Text::alternativesTitle(lang), look, TextStyle::headline,
                                          Tone::primary, "alternatives.title"));
    int n = 0;
    for (const auto& alternative : alternatives) {
        // Numbering starts at 1, so the first row is named "alternatives.1" and its bullet
        // "alternatives.1.bullet".
        const QString name = "alternatives." + QString::number(++n);
        auto* bullet = GuideWidgets::label(QString::fromUtf8("•"), look, TextStyle::callout,
                                           Tone::secondary, name + ".bullet");
        bullet->setWordWrap(false);
        column->addLayout(GuideWidgets::markedRow(
            bullet, GuideWidgets::label(alternative, look, TextStyle::callout, Tone::primary, name),
            8));
    }
    // An empty list still gives a box holding just the title.
    setContent(column);
}

} // namespace quellin
