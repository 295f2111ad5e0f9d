// What the guide's controls report and show: the copy buttons, the tick boxes and the
// switch that wait for the stored answer, and the column rebuilt under the owner's hands.

#include "app/guide/GuideView.h"
#include "app/guide/StepBadgeIcon.h"
#include "tests/app/ShownGuide.h"

#include <QPushButton>
#include <QScrollBar>
#include <QTextDocument>
#include <QtTest>

using namespace quellin;
using namespace quellin::testing;

// Shows sample guides in a real view, works their controls and compares what the bench recorded
// with what the widgets display. A click only sends an answer or a copy to the model's side; the
// tick boxes follow when the model is told the new state. Time passes only through the bench
// clock, so the copied mark is tested without waiting. A changed guide makes the view build new
// widgets, so the tests look controls up again by object name after a change instead of keeping
// old pointers.
class GuideControlsTest : public QObject {
    Q_OBJECT

  private slots:
    void copyButtonsShowTheCopyForAWhile();
    void controlsAskWithoutFlipping();
    void answeringRebuildsSafely();
    void everyControlIsNamedAndReachable();
    void anUnchangedGuideKeepsTheColumn();
    void aChangedGuideKeepsScrollAndFocus();
};

// The card's button shows the mark as its caption, a command's button as its accessible
// description. Both follow the one text the model holds as copied, so copying the command must
// leave the card's caption alone.
void GuideControlsTest::copyButtonsShowTheCopyForAWhile() {
    const auto guide = sampleGuide("start", Lang::ja);
    ShownGuide shown(guide, Lang::ja);
    auto* card = qobject_cast<QPushButton*>(shown.button("card.copy"));
    QCOMPARE(card->text(), QString("コピー"));
    QTextDocument shownCard;
    // The label holds HTML while the guide holds plain text, so a document strips the markup
    // before the two are compared.
    shownCard.setHtml(shown.text("card.text"));
    QCOMPARE(shownCard.toPlainText(), QString::fromStdString(*guide.card));

    card->click();
    QCOMPARE(card->text(), QString("コピーしました"));
    QCOMPARE(shown.bench.cardsTaken, 1);
    QCOMPARE(shown.bench.clipboard.texts, std::vector<std::string>{*guide.card});
    shown.bench.clock.advance(1.6);
    QCOMPARE(card->text(), QString("コピー"));

    // The guide's lists count from 0 and the object names from 1: steps[2].instructions[2] is
    // step3.instruction.3.
    const std::string command = *guide.steps[2].instructions[2].command;
    QCOMPARE(shown.text("step3.instruction.3.command"), QString::fromStdString(command));
    auto* copy = shown.button("step3.instruction.3.command.copy");
    QCOMPARE(copy->toolTip(), QString("コピー"));
    copy->click();
    QCOMPARE(copy->accessibleDescription(), QString("コピーしました"));
    QCOMPARE(card->text(), QString("コピー"));
    // Still 1 from the card's click: copying a command does not count as taking the card.
    QCOMPARE(shown.bench.cardsTaken, 1);
    QCOMPARE(shown.bench.clipboard.texts.back(), command);
    shown.bench.clock.advance(1.6);
    QCOMPARE(copy->accessibleDescription(), QString::fromStdString(command));
}

void GuideControlsTest::controlsAskWithoutFlipping() {
    ShownGuide shown(sampleGuide("start"));
    auto* accept = shown.button("accept");
    QVERIFY(!accept->isChecked());
    accept->click();
    QTest::mouseClick(shown.find("accept.label"), Qt::LeftButton);
    // The label answers like the box itself. Both clicks ask for true because the box is still
    // unticked; had the first click flipped it, the second would have asked for false.
    QCOMPARE(shown.bench.accepted, (std::vector<bool>{true, true}));
    QVERIFY2(!accept->isChecked(), "the box waits for the stored answer");
    QCOMPARE(accept->accessibleName(),
             QString("I know (stop counting this warning and turn the icon green)"));

    shown.button("step3.otherWayIn")->click();
    QCOMPARE(shown.bench.otherWayIn, std::vector<bool>{true});
    QVERIFY(!shown.button("step3.otherWayIn")->isChecked());

    // The click goes to the label, which must respect that its box is disabled and pass nothing
    // on.
    QTest::mouseClick(shown.find("rehearsal.rehearsed.label"), Qt::LeftButton);
    QVERIFY2(shown.bench.rehearsed.empty(), "a disabled tick box does not answer");

    // Only the model's new state ticks the box, and from then on a click asks for the opposite,
    // false.
    shown.bench.model.setAccepted(true);
    QVERIFY(shown.button("accept")->isChecked());
    shown.button("accept")->click();
    QCOMPARE(shown.bench.accepted.back(), false);
}

void GuideControlsTest::answeringRebuildsSafely() {
    // The application stores an answer at once, so the column is rebuilt inside the click.
    ShownGuide shown(sampleGuide("ready"));
    GuideAnswers answers;
    answers.rehearsed = [&shown](bool worked) {
        // A copy is changed and handed back: the model compares it with the guide it holds, and
        // only a difference rebuilds the column.
        auto guide = *shown.bench.model.guide();
        guide.rehearsedAt = worked ? std::optional(fixedNow()) : std::nullopt;
        shown.bench.model.setGuide(guide);
    };
    shown.bench.model.setAnswers(answers);
    // The point puts the click near the top left corner; without it QTest would click the centre
    // of the widget.
    QTest::mouseClick(shown.button("rehearsal.rehearsed"), Qt::LeftButton, {}, QPoint(8, 8));
    // Widgets released with deleteLater stay children until this event is delivered. Sending it
    // now makes a use of the old box show up here, and lets the count below find the new box
    // alone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(shown.button("rehearsal.rehearsed")->isChecked());
    QCOMPARE(shown.view->findChildren<QWidget*>("rehearsal.rehearsed").size(), 1);
}

void GuideControlsTest::everyControlIsNamedAndReachable() {
    for (const auto& guide : {sampleGuide("start"), sampleGuide("confirmed", Lang::ja)}) {
        ShownGuide shown(guide);
        const auto buttons = shown.view->findChildren<QAbstractButton*>();
        QVERIFY(buttons.size() >= 5);
        for (const auto* button : buttons) {
            QVERIFY2(!button->objectName().isEmpty(), qPrintable(button->text()));
            QVERIFY2(button->focusPolicy() & Qt::TabFocus, qPrintable(button->objectName()));
            QVERIFY2(!button->accessibleName().isEmpty(), qPrintable(button->objectName()));
        }
        for (const auto* label : shown.view->findChildren<QLabel*>()) {
            // Card text and commands are what an owner may need to select; a label outside these
            // two kinds must not offer keyboard selection.
            const bool selectable =
                label->objectName() == "card.text" || label->objectName().endsWith(".command");
            QCOMPARE(bool(label->textInteractionFlags() & Qt::TextSelectableByKeyboard),
                     selectable);
        }
    }
}

void GuideControlsTest::anUnchangedGuideKeepsTheColumn() {
    ShownGuide shown(sampleGuide("partway"));
    const QWidget* before = shown.find("step1");
    shown.bench.model.setGuide(sampleGuide("partway"));
    QCOMPARE(shown.find("step1"), before);
    shown.bench.model.setGuide(withStepsDone(sampleGuide("partway"), {true, true, false}));
    // The old pointer is only compared, never followed, since the rebuild may have deleted its
    // widget.
    QVERIFY(shown.find("step1") != before);
    QVERIFY(shown.find<StepBadgeIcon>("step1.badge")->done());
}

void GuideControlsTest::aChangedGuideKeepsScrollAndFocus() {
    GuideBench bench;
    bench.model.setGuide(sampleGuide("partway"));
    GuideView view(bench.model);
    view.resize(660, 780);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    auto* bar = view.verticalScrollBar();
    // The scroll bar gets its range once the layout has settled, and setValue clamps to that
    // range: 900 would be cut short if it were set too early.
    QTRY_VERIFY(bar->maximum() > 1000);
    bar->setValue(900);
    view.findChild<QWidget*>("card.copy")->setFocus();
    auto changed = sampleGuide("partway");
    changed.rehearsedAt = fixedNow();
    bench.model.setGuide(changed);
    QCoreApplication::processEvents();
    QCOMPARE(bar->value(), 900);
    // The button is looked up anew, so the focus must have moved to the one in the rebuilt column.
    QTRY_COMPARE(QApplication::focusWidget(), view.findChild<QWidget*>("card.copy"));
    QVERIFY(view.findChild<QAbstractButton*>("rehearsal.rehearsed")->isChecked());
}

QTEST_MAIN(GuideControlsTest)
#include "GuideControlsTest.moc"
