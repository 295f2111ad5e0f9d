/*
 * Builds the scrolling page once, in the constructor: a page as wide as the viewport, a holder of
 * limited width inside it, and the guide's content inside that.
 */
#include "app/guide/GuideView.h"

#include "app/guide/GuideContentView.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quellin {

GuideView::GuideView(GuideModel& model, QWidget* parent) : QScrollArea(parent) {
    setObjectName("guideView");
    setFrameShape(QFrame::NoFrame);
    // Lets the page follow the viewport's width, so text wraps there instead of needing the
    // horizontal bar switched off below.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setBackgroundRole(QPalette::Window);

    auto* page = new QWidget;
    page->setObjectName("guidePage");
    page->setBackgroundRole(QPalette::Window);
    auto* holder = new QWidget(page);
    holder->setMaximumWidth(GuideSizes::widestColumn);
    auto* padded = new QVBoxLayout(holder);
    padded->setContentsMargins(GuideSizes::padding, GuideSizes::padding, GuideSizes::padding,
                               GuideSizes::padding);
    padded->addWidget(new GuideContentView(model, holder));
    padded->addStretch();

    auto* centred = new QHBoxLayout(page);
    centred->setContentsMargins(0, 0, 0, 0);
    centred->setSpacing(0);
    // The holder alone has a stretch factor, so it fills the width up to its maximum and the side
    // spacers share the rest: a viewport of 1000 gives 140, 720, 140.
    centred->addStretch(0);
    centred->addWidget(holder, 1);
    centred->addStretch(0);
    setWidget(page);
}

} // namespace quellin
