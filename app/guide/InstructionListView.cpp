/*
 * Lays out each instruction as a row with its number at the left and a body at the right, which
 * holds the text and, below it, the command line if there is one. The model is only passed through
 * to the command lines. An empty list gives an empty widget.
 */
#include "app/guide/InstructionListView.h"

#include "app/guide/CommandLineView.h"
#include "app/guide/GuideWidgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quellin {

namespace {

// Fixed for every row, so that all texts start at the same place: 20 pixels plus the row's spacing
// of 8, or 28 from the left edge.
constexpr int numberWidth = 20;

} // namespace

InstructionListView::InstructionListView(GuideModel& model,
                                         const std::vector<GuideInstruction>& instructions,
                                         const GuideLook& look, const QString& name,
                                         QWidget* parent)
    : QWidget(parent) {
    setObjectName(name);
    auto* list = new QVBoxLayout(this);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(8);
    int n = 0;
    for (const auto& instruction : instructions) {
        ++n;
        // The third row of "step2.instruction" is "step2.instruction.3", with ".number" and
        // ".command" added for its parts.
        const QString rowName = name + "." + QString::number(n);
        auto* number = GuideWidgets::label(QString::number(n) + ".", look, TextStyle::callout,
                                           Tone::secondary, rowName + ".number");
        QFont numberFont = number->font();
        numberFont.setWeight(QFont::DemiBold);
        number->setFont(numberFont);
        // Wrapping is turned off so that the narrow fixed width cannot break the number over two
        // lines.
        number->setWordWrap(false);
        number->setFixedWidth(numberWidth);
        number->setAlignment(Qt::AlignRight | Qt::AlignTop);

        auto* text =
            GuideWidgets::label(instruction.text, look, TextStyle::callout, Tone::primary, rowName);
        // Runs after the number's font has its final weight, since the two labels are lined up by
        // their baselines.
        GuideWidgets::alignFirstBaselines(number, text);
        auto* body = new QVBoxLayout;
        body->setSpacing(6);
        body->addWidget(text);
        if (instruction.command) {
            body->addWidget(
                new CommandLineView(model, *instruction.command, look, rowName + ".command"));
        }

        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(number, 0, Qt::AlignTop);
        row->addLayout(body, 1);
        list->addLayout(row);
    }
}

} // namespace quellin
