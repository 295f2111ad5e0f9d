/*
 * Builds the header once from a guide; nothing here updates it later, so a changed guide needs a
 * new header. The house and the titles share the top row, with the summary below across the full
 * width.
 */
#include "app/guide/HeaderView.h"

#include "app/guide/CapsuleView.h"
#include "app/guide/GuideWidgets.h"
#include "app/guide/SymbolIcon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quellin {

namespace {

constexpr QSize capsule{44, 6};
constexpr qreal paleOpacity = 0.35;

// Makes one capsule per step in the order of `guide.steps`, named "progress.1", "progress.2" and
// so on. Done steps are solid green, the others pale orange at 0.35 opacity. The caller must put
// the returned widget into a layout, which gives it a parent.
QWidget* progress(const UnlockGuide& guide) {
    auto* bar = new QWidget;
    bar->setObjectName("progress");
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    int n = 0;
    for (const auto& step : guide.steps) {
        auto* piece = step.done ? new CapsuleView(capsule, Tone::green, 1)
                                : new CapsuleView(capsule, Tone::orange, paleOpacity);
        piece->setObjectName("progress." + QString::number(++n));
        row->addWidget(piece, 0, Qt::AlignVCenter);
    }
    // The stretch takes the spare width, so the capsules stay packed at the left.
    row->addStretch();
    return bar;
}

} // namespace

Tone HeaderView::houseTone(const UnlockGuide& guide) {
    switch (guide.situation) {
    case GuideSituation::unknown:
        return Tone::secondary;
    case GuideSituation::comesBack:
        return Tone::green;
    case GuideSituation::sshUnlock:
        // The only situation whose tone depends on the steps' readiness as well.
        return guide.isReady() ? Tone::green : Tone::orange;
    case GuideSituation::loginWindow:
    case GuideSituation::cannotUnlock:
        return Tone::orange;
    }
    // Reached only by a value outside the cases above; it gets the same tone as `unknown`.
    return Tone::secondary;
}

HeaderView::HeaderView(const UnlockGuide& guide, const GuideLook& look, QWidget* parent)
    : QWidget(parent) {
    setObjectName("header");
    const int houseSize = look.typePixels(34);
    // The box is two pixels wider than the glyph: a glyph of 34 pixels gets a box of 36 by 34.
    auto* house = new SymbolIcon(GuideSymbols::Symbol::house, houseTone(guide),
                                 QSize(houseSize + 2, houseSize), houseSize);
    house->setObjectName("house");

    auto* titles = new QVBoxLayout;
    titles->setSpacing(6);
    titles->addWidget(
        GuideWidgets::label(guide.headline, look, TextStyle::title2, Tone::primary, "headline"));
    // Without steps the row would be an empty widget that still costs the 6 pixels of spacing.
    if (!guide.steps.empty()) {
        titles->addWidget(progress(guide));
    }

    auto* top = new QHBoxLayout;
    top->setSpacing(14);
    top->addWidget(house, 0, Qt::AlignVCenter);
    top->addLayout(titles, 1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addLayout(top);
    column->addWidget(
        GuideWidgets::label(guide.summary, look, TextStyle::callout, Tone::secondary, "summary"));
}

} // namespace quellin
