#include "app/guide/GuideContentView.h"

#include "app/guide/AfterUnlockView.h"
#include "app/guide/AlternativesView.h"
#include "app/guide/CardSectionView.h"
#include "app/guide/GuideModel.h"
#include "app/guide/GuideWidgets.h"
#include "app/guide/HeaderView.h"
#include "app/guide/RehearsalView.h"
#include "app/guide/SpinnerIcon.h"
#include "app/guide/StepCardView.h"
#include "app/guide/ToggleView.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quellin {

namespace {

bool offersAccept(const UnlockGuide& guide) {
    return (guide.situation == GuideSituation::cannotUnlock ||
            guide.situation == GuideSituation::sshUnlock) &&
           !guide.isReady();
}

QWidget* checking(const GuideLook& look, Lang lang) {
    auto* line = new QWidget;
    line->setObjectName("checking");
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto* spinner = new SpinnerIcon;
    spinner->setObjectName("checking.spinner");
    row->addWidget(spinner, 0, Qt::AlignVCenter);
    auto* text = GuideWidgets::label(pick(lang, "点検中…", "Checking…"), look, TextStyle::body,
                                     Tone::secondary, "checking.text");
    text->setWordWrap(false);
    row->addWidget(text, 0, Qt::AlignVCenter);
    row->addStretch();
    return line;
}

} // namespace

GuideContentView::GuideContentView(GuideModel& model, QWidget* parent)
    : QWidget(parent), m_model(model), m_column(new QVBoxLayout(this)) {
    setObjectName("guideContent");
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(18);
    connect(&model, &GuideModel::guideChanged, this, &GuideContentView::rebuild);
    connect(&model, &GuideModel::acceptedChanged, this, &GuideContentView::rebuild);
    build();
}

void GuideContentView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The look is fixed into the labels when they are made; a new theme needs new ones.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) {
        rebuild();
    }
}

void GuideContentView::rebuild() {
    // Keep the keyboard where it was: every control has a name that survives the rebuild.
    // Letting go of the focus first stops the toolkit from passing it on (and scrolling to
    // wherever it lands) when the old control disappears.
    QWidget* focused = QApplication::focusWidget();
    QString focusName;
    if (focused && isAncestorOf(focused)) {
        focusName = focused->objectName();
        focused->clearFocus();
    }
    while (QLayoutItem* item = m_column->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // The old column may be inside the click that caused this; let it finish, but
            // take it out now so that nothing finds its names any more.
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
    build();
    // New children of a visible widget appear only after a queued show; until then the
    // layout would count the column as empty and the scroll view would jump to the top.
    if (isVisible()) {
        for (int i = 0; i < m_column->count(); ++i) {
            if (QWidget* widget = m_column->itemAt(i)->widget()) {
                widget->show();
            }
        }
    }
    if (!focusName.isEmpty()) {
        if (auto* again = findChild<QWidget*>(focusName); again && again->isEnabled()) {
            again->setFocus(Qt::OtherFocusReason);
        }
    }
}

void GuideContentView::build() {
    const GuideLook look = GuideLook::of(palette(), font());
    const Lang lang = m_model.lang();
    if (!m_model.guide()) {
        m_column->addWidget(checking(look, lang));
        return;
    }
    const UnlockGuide& guide = *m_model.guide();
    m_column->addWidget(new HeaderView(guide, look));
    int number = 0;
    for (const auto& step : guide.steps) {
        m_column->addWidget(new StepCardView(m_model, ++number, step, guide.otherWayIn, look));
    }
    if (guide.afterUnlock) {
        m_column->addWidget(new AfterUnlockView(m_model, *guide.afterUnlock, look));
    }
    if (!guide.rehearsal.empty()) {
        m_column->addWidget(new RehearsalView(m_model, guide, look));
    }
    if (guide.card) {
        m_column->addWidget(new CardSectionView(m_model, guide, look));
    }
    if (!guide.alternatives.empty()) {
        m_column->addWidget(new AlternativesView(guide.alternatives, lang, look));
    }
    if (offersAccept(guide)) {
        auto* accept = new ToggleView(
            ToggleView::Kind::tickBox,
            QString::fromStdString(
                pick(lang, "承知している（この注意を数えず、アイコンを緑に戻す）",
                     "I know (stop counting this warning and turn the icon green)")),
            m_model.accepted(), true, [this](bool accepted) { m_model.answerAccepted(accepted); },
            look, "accept");
        m_column->addWidget(GuideWidgets::spacedAbove(accept, 2));
    }
}

} // namespace quellin
