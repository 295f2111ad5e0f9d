/*
 * Builds the rehearsal box from the guide: title, an intro that depends on readiness, the numbered
 * instructions and the tick box. The tick box shows `rehearsedAt` from the guide, and a click goes
 * to the model as an answer; this view stores nothing itself.
 */
#include "app/guide/RehearsalView.h"

#include "app/guide/GuideModel.h"
#include "app/guide/GuideWidgets.h"
#include "app/guide/InstructionListView.h"
#include "app/guide/ToggleView.h"
#include "core/guide/Guide.h"
#include "core/model/Text.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quellin {

RehearsalView::RehearsalView(GuideModel& model, const UnlockGuide& guide, const GuideLook& look,
                             QWidget* parent)
    : BoxView(Kind::section, parent) {
    setObjectName("rehearsal");
    const Lang lang = model.lang();
    auto* column = new QVBoxLayout;
    column->setSpacing(10);
    column->addWidget(GuideWidgets::label(Text::rehearsalTitle(lang), look, TextStyle::headline,
                                          Tone::primary, "rehearsal.title"));
    // Chosen by readiness alone, so a guide that has a recorded trial but is no longer ready still
    // shows the text about the preparations.
    const std::string intro =
        guide.isReady()
            ? pick(lang,
                   "準備がそろっていても、実際に開けられるかは試すまで分かりません。出かける前に一"
                   "度やっておきます。",
                   "Even with everything in place, you only know it works once you have tried. Do "
                   "it once before you leave.")
            : pick(lang, "上の準備がそろってから試します。",
                   "Try this once the preparations above are in place.");
    column->addWidget(
        GuideWidgets::label(intro, look, TextStyle::callout, Tone::secondary, "rehearsal.intro"));
    column->addWidget(
        new InstructionListView(model, guide.rehearsal, look, "rehearsal.instruction"));
    // A recorded trial can always be taken back; a new one only once everything is ready.
    const bool enabled = guide.isReady() || guide.rehearsedAt.has_value();
    // Ticked exactly when `rehearsedAt` has a value. If a step stops being ready after a trial,
    // `enabled` is still true and the tick can be removed; with neither readiness nor a trial the
    // box is disabled. The callback holds the model by reference, so the model must outlive this
    // view.
    column->addWidget(new ToggleView(
        ToggleView::Kind::tickBox,
        QString::fromStdString(Guide::rehearsedLabel(guide.rehearsedAt, lang)),
        guide.rehearsedAt.has_value(), enabled,
        [&model](bool worked) { model.answerRehearsed(worked); }, look, "rehearsal.rehearsed"));
    setContent(column);
}

} // namespace quellin
