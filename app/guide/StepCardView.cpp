/*
 * Builds one card from a step, with the badge at the left and a column of parts at the right.
 * Optional parts are added only when the step has something for them. The card keeps no state: the
 * settings button and the switch work through the model, and a changed step needs a new card. The
 * callbacks refer to the model, which must therefore outlive the card.
 */
#include "app/guide/StepCardView.h"

#include "app/guide/CapsuleView.h"
#include "app/guide/GuideModel.h"
#include "app/guide/GuideWidgets.h"
#include "app/guide/InstructionListView.h"
#include "app/guide/StepBadgeIcon.h"
#include "app/guide/ToggleView.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace quellin {

namespace {

// Self-declared is tested before plain done, as such a step is also done and would otherwise read
// "Done" in green. A step that is not done reads "To do", whatever `selfDeclared` says.
CapsuleView* status(const GuideStep& step, Lang lang) {
    if (step.done && step.selfDeclared) {
        return new CapsuleView(QString::fromStdString(pick(lang, "自己申告", "Your word")),
                               Tone::secondary);
    }
    if (step.done) {
        return new CapsuleView(QString::fromStdString(pick(lang, "済み", "Done")), Tone::green);
    }
    return new CapsuleView(QString::fromStdString(pick(lang, "まだ", "To do")), Tone::orange);
}

// The goal with the status capsule beside its first line, their baselines aligned.
QHBoxLayout* goalRow(const GuideStep& step, const GuideLook& look, Lang lang, const QString& name) {
    auto* goal =
        GuideWidgets::label(step.goal, look, TextStyle::headline, Tone::primary, name + ".goal");
    auto* capsule = status(step, lang);
    capsule->setObjectName(name + ".status");
    // The capsule stands after the goal, at the row's trailing edge.
    auto* row = GuideWidgets::markedRow(capsule, capsule->baseline(), goal, 8);
    // Item 0 holds the capsule. `takeAt` removes it from the row without deleting it, and
    // `addItem` appends it again behind the goal and gives it back to the row.
    auto* capsuleColumn = row->takeAt(0);
    row->addItem(capsuleColumn);
    return row;
}

} // namespace

bool StepCardView::offersOtherWayIn(const GuideStep& step) {
    // True for a relay step that is not done, and for one that is done only by the owner's word,
    // so the switch that gave that answer stays there to be turned off. False for a relay step
    // that is done and not self-declared, and for all other kinds.
    return step.kind == GuideStep::Kind::relay && !(step.done && !step.selfDeclared);
}

StepCardView::StepCardView(GuideModel& model, int number, const GuideStep& step, bool otherWayIn,
                           const GuideLook& look, QWidget* parent)
    : BoxView(Kind::section, parent) {
    // Prefix for the names of all parts: step 2 gives "step2", "step2.badge", "step2.note1".
    const QString name = "step" + QString::number(number);
    setObjectName(name);
    const Lang lang = model.lang();

    // The badge looks at `done` alone, so a self-declared step gets the green tick too; only the
    // status capsule tells the two apart.
    auto* badge = new StepBadgeIcon(step.done, number);
    badge->setObjectName(name + ".badge");

    auto* body = new QVBoxLayout;
    body->setSpacing(8);
    body->addLayout(goalRow(step, look, lang, name));
    body->addWidget(
        GuideWidgets::label(step.found, look, TextStyle::callout, Tone::primary, name + ".found"));
    body->addWidget(GuideWidgets::label(pick(lang, "なぜ必要か: ", "Why: ") + step.why, look,
                                        TextStyle::callout, Tone::secondary, name + ".why"));
    // The divider belongs to the instructions and is left out with them.
    if (!step.instructions.empty()) {
        body->addWidget(GuideWidgets::divider(look, 2));
        body->addWidget(
            new InstructionListView(model, step.instructions, look, name + ".instruction"));
    }
    // Needs both the address and the label, which are dereferenced below, and goes away once the
    // step is done.
    if (step.settingsURL && step.settingsLabel && !step.done) {
        body->addWidget(GuideWidgets::spacedAbove(
            GuideWidgets::settingsButton(model, *step.settingsLabel, *step.settingsURL,
                                         name + ".settings"),
            2, Qt::AlignLeft));
    }
    int n = 0;
    for (const auto& note : step.notes) {
        const QString noteName = name + ".note" + QString::number(++n);
        body->addLayout(GuideWidgets::markedRow(
            GuideWidgets::lineSymbol(GuideSymbols::Symbol::info, Tone::secondary, look,
                                     TextStyle::footnote, noteName + ".symbol"),
            GuideWidgets::latinBaseline(look, TextStyle::footnote),
            GuideWidgets::label(note, look, TextStyle::footnote, Tone::secondary, noteName), 6));
    }
    // The switch shows the `otherWayIn` passed in, not the step's own state, and is always
    // enabled. Turning it only reports the wanted value to the model.
    if (offersOtherWayIn(step)) {
        auto* toggle = new ToggleView(
            ToggleView::Kind::smallSwitch,
            QString::fromStdString(
                pick(lang, "Tailscale 以外の方法（ルーターの VPN など）で家のネットワークに入れる",
                     "I get onto my home network another way (a VPN on the router, for example)")),
            otherWayIn, true, [&model](bool on) { model.answerOtherWayIn(on); }, look,
            name + ".otherWayIn");
        body->addWidget(GuideWidgets::spacedAbove(toggle, 2));
    }

    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    // Kept at the top so that the badge stays beside the goal however tall the body grows.
    row->addWidget(badge, 0, Qt::AlignTop);
    row->addLayout(body, 1);
    setContent(row);
}

} // namespace quellin
