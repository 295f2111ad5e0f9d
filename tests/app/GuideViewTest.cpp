// The guide's column for each kind of guide: which sections, badges, capsules and tick
// boxes it shows, with their texts and states.

#include "app/guide/CapsuleView.h"
#include "app/guide/StepBadgeIcon.h"
#include "app/guide/SymbolIcon.h"
#include "tests/app/ShownGuide.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace quellin;
using namespace quellin::testing;

// QVariant carries the table's values, so both types must be registered before addColumn and
// QFETCH use them.
Q_DECLARE_METATYPE(quellin::UnlockGuide)
Q_DECLARE_METATYPE(quellin::Tone)

namespace {

// The "partway" Mac whose owner says there is another way onto the home network.
UnlockGuide otherWayInGuide(Lang lang = Lang::en) {
    // The change goes into the facts and not into a finished guide, so the third step's state
    // follows from what the owner said.
    return changedGuide(
        "partway", [](Facts& facts) { facts.otherWayIn = true; }, lang);
}

} // namespace

// Qt Test runs each private slot as a test. One with a partner ending in `_data` runs once for
// each row that the partner adds, so the two names must match.
class GuideViewTest : public QObject {
    Q_OBJECT

  private slots:
    void beforeTheFirstCheck_data();
    void beforeTheFirstCheck();
    void sectionsPerSituation_data();
    void sectionsPerSituation();
    void progressCapsulesFollowTheSteps();
    void stepStatus_data();
    void stepStatus();
    void settingsButtonOnlyForAStepToDo();
    void rehearsedTickBox_data();
    void rehearsedTickBox();
    void noCardStillShowsTheRehearsal();
    void addressWarning_data();
    void addressWarning();
};

void GuideViewTest::beforeTheFirstCheck_data() {
    // Lang is not registered as a metatype here, so the column holds an int that the test casts
    // back.
    QTest::addColumn<int>("lang");
    QTest::addColumn<QString>("text");
    QTest::newRow("en") << int(Lang::en) << "Checking…";
    QTest::newRow("ja") << int(Lang::ja) << "点検中…";
}

void GuideViewTest::beforeTheFirstCheck() {
    QFETCH(int, lang);
    QFETCH(QString, text);
    ShownGuide shown(std::nullopt, static_cast<Lang>(lang));
    // The whole list is compared, so a header or step shown too early would fail here as well.
    QCOMPARE(shown.order(), QStringList{"checking"});
    QCOMPARE(shown.text("checking.text"), text);
    QVERIFY(shown.find("checking.spinner"));
}

void GuideViewTest::sectionsPerSituation_data() {
    QTest::addColumn<UnlockGuide>("guide");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<Tone>("house");
    QTest::addColumn<bool>("progress");

    // The order from top to bottom when a guide has steps. "accept" is not in it, because it
    // appears only in the rows that are not ready and is appended there.
    const QStringList allSteps{"header",      "step1",     "step2", "step3",
                               "afterUnlock", "rehearsal", "card",  "alternatives"};
    QTest::newRow("unknown") << situationGuide(GuideSituation::unknown) << QStringList{"header"}
                             << Tone::secondary << false;
    QTest::newRow("comes back") << situationGuide(GuideSituation::comesBack)
                                << QStringList{"header"} << Tone::green << false;
    QTest::newRow("login window") << situationGuide(GuideSituation::loginWindow)
                                  << QStringList{"header", "afterUnlock"} << Tone::orange << false;
    // There are no steps to take, so there is no progress row either, but the owner can still
    // accept the situation.
    QTest::newRow("cannot unlock")
        << situationGuide(GuideSituation::cannotUnlock)
        << QStringList{"header", "alternatives", "accept"} << Tone::orange << false;
    QTest::newRow("nothing prepared")
        << sampleGuide("start") << (allSteps + QStringList{"accept"}) << Tone::orange << true;
    // One undone step is enough to take a ready guide back: the house turns orange and "accept"
    // returns.
    QTest::newRow("two of three") << withStepsDone(sampleGuide("ready"), {true, true, false})
                                  << (allSteps + QStringList{"accept"}) << Tone::orange << true;
    QTest::newRow("ready") << sampleGuide("ready") << allSteps << Tone::green << true;
    QTest::newRow("ready in Japanese")
        << sampleGuide("confirmed", Lang::ja) << allSteps << Tone::green << true;
}

void GuideViewTest::sectionsPerSituation() {
    QFETCH(UnlockGuide, guide);
    QFETCH(QStringList, order);
    QFETCH(Tone, house);
    QFETCH(bool, progress);
    ShownGuide shown(guide);
    QCOMPARE(shown.order(), order);
    QCOMPARE(shown.find<SymbolIcon>("house")->tone(), house);
    // Compared with the guide's own text, so a change of wording in the guide does not break this
    // test.
    QCOMPARE(shown.text("headline"), QString::fromStdString(guide.headline));
    QCOMPARE(shown.text("summary"), QString::fromStdString(guide.summary));
    QCOMPARE(shown.find("progress") != nullptr, progress);
}

void GuideViewTest::progressCapsulesFollowTheSteps() {
    // The gap is in the middle on purpose. A view that merely counted the finished steps would
    // paint green, green, orange and fail here.
    ShownGuide shown(withStepsDone(sampleGuide("ready"), {true, false, true}));
    const std::vector<std::pair<Tone, qreal>> expected{
        {Tone::green, 1}, {Tone::orange, 0.35}, {Tone::green, 1}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Object names count from 1 while the loop counts from 0: i = 1 looks up "progress.2" and
        // "step2.badge".
        const auto* capsule = shown.find<CapsuleView>("progress." + QString::number(i + 1));
        QVERIFY(capsule);
        QCOMPARE(capsule->tone(), expected[i].first);
        QCOMPARE(capsule->opacity(), expected[i].second);
        QCOMPARE(capsule->size(), QSize(44, 6));
        // Badge and capsule are held to the same expectation, so the two cannot disagree about a
        // step.
        QCOMPARE(shown.find<StepBadgeIcon>(QString("step%1.badge").arg(i + 1))->done(),
                 expected[i].first == Tone::green);
    }
    // The loop looks only at the capsules it expects; this catches one too many.
    QVERIFY(!shown.find("progress.4"));
    QCOMPARE(shown.find<StepBadgeIcon>("step2.badge")->number(), 2);
}

void GuideViewTest::stepStatus_data() {
    QTest::addColumn<UnlockGuide>("guide");
    QTest::addColumn<QString>("status");
    QTest::addColumn<Tone>("tone");
    QTest::addColumn<int>("otherWayIn"); // -1 no switch, 0 off, 1 on

    // The three states of the third step, each in both languages. A relay that was found leaves
    // nothing to ask, so there is no switch. The owner's word counts, but in the secondary tone
    // and not in green. With neither, the step is still to do and the switch is off.
    QTest::newRow("relay found") << sampleGuide("ready") << "Done" << Tone::green << -1;
    QTest::newRow("relay found, Japanese")
        << sampleGuide("ready", Lang::ja) << "済み" << Tone::green << -1;
    QTest::newRow("on the owner's word")
        << otherWayInGuide() << "Your word" << Tone::secondary << 1;
    QTest::newRow("on the owner's word, Japanese")
        << otherWayInGuide(Lang::ja) << "自己申告" << Tone::secondary << 1;
    QTest::newRow("no way in") << sampleGuide("partway") << "To do" << Tone::orange << 0;
    QTest::newRow("no way in, Japanese")
        << sampleGuide("partway", Lang::ja) << "まだ" << Tone::orange << 0;
}

void GuideViewTest::stepStatus() {
    QFETCH(UnlockGuide, guide);
    QFETCH(QString, status);
    QFETCH(Tone, tone);
    QFETCH(int, otherWayIn);
    // The language comes from the row's name, so a Japanese row must end in "Japanese" or its view
    // is built in English.
    const Lang lang = QString(QTest::currentDataTag()).endsWith("Japanese") ? Lang::ja : Lang::en;
    ShownGuide shown(guide, lang);
    const auto* capsule = shown.find<CapsuleView>("step3.status");
    QCOMPARE(capsule->caption(), status);
    QCOMPARE(capsule->tone(), tone);
    // steps counts from 0, so index 2 is the step shown as "step3".
    QCOMPARE(shown.text("step3.goal"), QString::fromStdString(guide.steps[2].goal));
    const auto* toggle = shown.button("step3.otherWayIn");
    // A missing switch is a null pointer: -1 expects null, while 0 and 1 expect a button, whose
    // state is read only after this check.
    QCOMPARE(toggle != nullptr, otherWayIn >= 0);
    if (toggle) {
        QCOMPARE(toggle->isChecked(), otherWayIn == 1);
        QCOMPARE(
            toggle->accessibleName(),
            lang == Lang::ja
                ? QString("Tailscale 以外の方法（ルーターの VPN など）で家のネットワークに入れる")
                : QString("I get onto my home network another way (a VPN on the router, for "
                          "example)"));
    }
}

void GuideViewTest::settingsButtonOnlyForAStepToDo() {
    const auto start = sampleGuide("start");
    // The address is dereferenced below, so the sample must have one for the test to mean
    // anything.
    QVERIFY(start.steps[0].settingsURL);
    ShownGuide toDo(start);
    // The cast gives null both when the button is missing and when it is of another class, so one
    // check covers both.
    auto* button = qobject_cast<QPushButton*>(toDo.button("step1.settings"));
    QVERIFY(button);
    QCOMPARE(button->text(), QString::fromStdString(*start.steps[0].settingsLabel));
    button->click();
    // Comparing the whole list also catches a click that opens the page twice.
    QCOMPARE(toDo.bench.opener.opened, std::vector<std::string>{*start.steps[0].settingsURL});

    // With only the first step done, its button goes and the second step keeps its own, so the
    // rule holds for each step alone and not for the guide as a whole.
    ShownGuide done(withStepsDone(start, {true, false, false}));
    QVERIFY(!done.button("step1.settings"));
    QVERIFY(done.button("step2.settings"));
}

void GuideViewTest::rehearsedTickBox_data() {
    QTest::addColumn<UnlockGuide>("guide");
    QTest::addColumn<int>("lang");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QString>("label");

    // Only the time of the rehearsal is set; the steps stay unfinished. This separates the two
    // reasons for an enabled box, being ready and having tried it before.
    auto triedPartway = sampleGuide("partway");
    triedPartway.rehearsedAt = fixedNow();
    QTest::newRow("not ready, never tried")
        << sampleGuide("partway") << int(Lang::en) << false << false << "Tried it, and it worked";
    QTest::newRow("not ready, tried before")
        << triedPartway << int(Lang::en) << true << true << "Tried it, and it worked (2026-12-16)";
    QTest::newRow("ready, not tried")
        << sampleGuide("ready") << int(Lang::en) << true << false << "Tried it, and it worked";
    // The "confirmed" sample brings its own rehearsal time, so nothing has to be set by hand.
    QTest::newRow("tried, Japanese") << sampleGuide("confirmed", Lang::ja) << int(Lang::ja) << true
                                     << true << "試して、うまくいった（2026-12-16）";
}

void GuideViewTest::rehearsedTickBox() {
    QFETCH(UnlockGuide, guide);
    QFETCH(int, lang);
    QFETCH(bool, enabled);
    QFETCH(bool, ticked);
    QFETCH(QString, label);
    ShownGuide shown(guide, static_cast<Lang>(lang));
    const auto* box = shown.button("rehearsal.rehearsed");
    QCOMPARE(box->isEnabled(), enabled);
    QCOMPARE(box->isChecked(), ticked);
    // The box and its visible label are separate widgets, so the text is checked on both: a screen
    // reader must hear what is shown.
    QCOMPARE(box->accessibleName(), label);
    QCOMPARE(shown.text("rehearsal.rehearsed.label"), label);
}

void GuideViewTest::noCardStillShowsTheRehearsal() {
    auto guide = sampleGuide("start");
    // Only the card is taken out. Its neighbours on either side must stay, so a missing card may
    // not end the column early.
    guide.card.reset();
    ShownGuide shown(guide);
    QVERIFY(!shown.find("card"));
    QVERIFY(shown.find("rehearsal"));
    QVERIFY(shown.find("alternatives"));
}

void GuideViewTest::addressWarning_data() {
    QTest::addColumn<int>("lang");
    QTest::addColumn<QString>("outdated");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("warning");

    QTest::newRow("same address") << int(Lang::en) << ""
                                  << "192.168.1.20"
                                  << "";
    QTest::newRow("address unknown now") << int(Lang::en) << "192.168.1.19"
                                         << ""
                                         << "";
    QTest::newRow("changed") << int(Lang::en) << "192.168.1.19"
                             << "192.168.1.20"
                             << "The address has changed from the one on the card you kept "
                                "(192.168.1.19) to 192.168.1.20. Take the card again.";
    QTest::newRow("changed, Japanese")
        << int(Lang::ja) << "192.168.1.19"
        << "192.168.1.20"
        << "前に控えたカードのアドレス（192.168.1.19）から 192.168.1.20 "
           "に変わっています。控え直してください。";
}

void GuideViewTest::addressWarning() {
    QFETCH(int, lang);
    QFETCH(QString, outdated);
    QFETCH(QString, current);
    QFETCH(QString, warning);
    auto guide = sampleGuide("ready", static_cast<Lang>(lang));
    // Both addresses are set on the finished guide, so the warning has to be worked out from these
    // two fields when it is shown. A QString column cannot say "missing", so an empty one becomes
    // nullopt.
    guide.outdatedCardAddress =
        outdated.isEmpty() ? std::nullopt : std::optional(outdated.toStdString());
    guide.cardAddress = current.isEmpty() ? std::nullopt : std::optional(current.toStdString());
    // The view gets the language the guide was built in; otherwise the column would mix the
    // guide's texts with the view's own in another language.
    ShownGuide shown(guide, static_cast<Lang>(lang));
    QVERIFY(shown.find("card"));
    // The text and its symbol come and go together, so the absence of both is checked too.
    QCOMPARE(shown.find("card.warning") != nullptr, !warning.isEmpty());
    QCOMPARE(shown.find<SymbolIcon>("card.warning.symbol") != nullptr, !warning.isEmpty());
    if (!warning.isEmpty()) {
        QCOMPARE(shown.text("card.warning"), warning);
        QCOMPARE(shown.find<SymbolIcon>("card.warning.symbol")->tone(), Tone::orange);
    }
}

// Widgets need a QApplication, which this macro creates. The moc file is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(GuideViewTest)
#include "GuideViewTest.moc"
