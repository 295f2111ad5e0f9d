/*
 * Shows a command beside a button that copies it. A click only hands the command to the model; the
 * button's look changes when the model announces the copied text and showCopied() compares it with
 * this command. The connections use the view as context, so they end when a rebuild deletes it.
 */
#include "app/guide/CommandLineView.h"

#include "app/drawing/SymbolIconEngine.h"
#include "app/guide/GuideModel.h"
#include "app/guide/GuideWidgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace quellin {

CommandLineView::CommandLineView(GuideModel& model, const std::string& command,
                                 const GuideLook& look, const QString& name, QWidget* parent)
    : BoxView(Kind::command, parent), m_model(model), m_command(command), m_look(look) {
    auto* text = GuideWidgets::selectable(
        GuideWidgets::label(command, look, TextStyle::monospaced, Tone::primary, name));
    text->setAccessibleName(QString::fromStdString(command));
    text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    m_copy = new QToolButton;
    // GuideContentView::rebuild() finds the focused control again by this name, so it must be
    // unique within the column and the same after each rebuild.
    m_copy->setObjectName(name + ".copy");
    m_copy->setAutoRaise(true);
    m_copy->setFocusPolicy(Qt::StrongFocus);
    m_copy->setCursor(Qt::PointingHandCursor);
    const QString copyText = QString::fromStdString(pick(model.lang(), "コピー", "Copy"));
    m_copy->setToolTip(copyText);
    m_copy->setAccessibleName(copyText);
    // The icon grows with the text: at a type scale of 1.25, 14 becomes 17.5 and rounds to 18
    // pixels.
    m_copy->setIconSize(QSize(look.typePixels(14), look.typePixels(14)));
    connect(m_copy, &QToolButton::clicked, this, [this] { m_model.copy(m_command); });
    connect(&model, &GuideModel::copiedChanged, this, &CommandLineView::showCopied);
    // Gives the button its first icon, which is not set anywhere else.
    showCopied();

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(text, 1);
    row->addSpacing(4);
    row->addWidget(m_copy, 0, Qt::AlignVCenter);
    setContent(row);
}

void CommandLineView::showCopied() {
    // The match is by text, so two lines with the same command both show the tick.
    const bool copied = m_model.copied() == m_command;
    m_copy->setIcon(
        copied ? SymbolIconEngine::icon(GuideSymbols::Symbol::checkmark, m_look.green)
               : SymbolIconEngine::icon(GuideSymbols::Symbol::documents, m_look.secondary));
    // What the tick tells the eye, the description tells a screen reader.
    m_copy->setAccessibleDescription(
        copied ? QString::fromStdString(pick(m_model.lang(), "コピーしました", "Copied"))
               : QString::fromStdString(m_command));
}

} // namespace quellin
