#include "app/guide/GuideView.h"

#include "app/guide/GuideContentView.h"

#include <QHBoxLayout>
#include <QScrollBar>
#include <QVBoxLayout>

namespace quellin {

GuideView::GuideView(GuideModel& model, QWidget* parent) : QScrollArea(parent) {
    setObjectName("guideView");
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setBackgroundRole(QPalette::Window);

    auto* page = new QWidget;
    page->setObjectName("guidePage");
    page->setBackgroundRole(QPalette::Window);
    auto* holder = new QWidget(page);
    holder->setMaximumWidth(maximumColumnWidth);
    auto* padded = new QVBoxLayout(holder);
    padded->setContentsMargins(padding, padding, padding, padding);
    m_content = new GuideContentView(model, holder);
    padded->addWidget(m_content);
    padded->addStretch();

    auto* centred = new QHBoxLayout(page);
    centred->setContentsMargins(0, 0, 0, 0);
    centred->setSpacing(0);
    centred->addStretch(0);
    centred->addWidget(holder, 1);
    centred->addStretch(0);
    setWidget(page);

    // A rebuilt column is laid out later; put the view back where the owner had it.
    connect(m_content, &GuideContentView::rebuilt, this, [this] {
        const int kept = verticalScrollBar()->value();
        widget()->layout()->activate();
        verticalScrollBar()->setValue(kept);
    });
}

} // namespace quellin
