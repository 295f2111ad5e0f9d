// The guide window as the application drives it: created once, centred once, shown again
// where the owner left it, and every show and close reported.

#include "app/guide/GuideWindow.h"

#include "app/guide/GuideWindowPresenter.h"
#include "core/model/Text.h"
#include "tests/app/fakes/GuideBench.h"

#include <QAbstractButton>
#include <QScreen>
#include <QtTest>

using namespace quellin;
using namespace quellin::testing;

class GuideWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void showCloseShowKeepsTheWindow();
    void theWindowShowsTheGuideItWasGiven();
};

namespace {

// The ports sit in the base class, so they are built before the presenter that refers to them and
// destroyed after it.
struct Presented : GuidePorts {
    explicit Presented(Lang lang = Lang::en)
        : presenter(clock, clipboard, opener, dialogs, lang, std::make_unique<FakeSharePicker>()) {
        GuideAnswers answers;
        // The callback holds `this`, so the object must not be copied or moved once built.
        answers.visibility = [this](bool visible) { reports.push_back(visible); };
        presenter.setAnswers(answers);
    }

    GuideWindowPresenter presenter;
    std::vector<bool> reports;
};

int guideWindows() {
    int count = 0;
    // The list includes hidden windows, so a count of 1 also rules out a second window that was
    // made and never shown.
    for (const QWidget* widget : QApplication::topLevelWidgets()) {
        count += qobject_cast<const GuideWindow*>(widget) ? 1 : 0;
    }
    return count;
}

} // namespace

void GuideWindowTest::showCloseShowKeepsTheWindow() {
    Presented presented(Lang::ja);
    // The presenter alone makes no window; the first show does.
    QVERIFY(!presented.presenter.controller().window());
    QCOMPARE(guideWindows(), 0);

    presented.presenter.show();
    GuideWindow* window = presented.presenter.controller().window();
    QVERIFY(window);
    // Showing is asynchronous on the window system's side, so size and position are read only
    // after the window is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(window->windowTitle(), QString::fromStdString(Text::guideTitle(Lang::ja)));
    QCOMPARE(window->size(), QSize(660, 780));
    QCOMPARE(window->minimumSize(), QSize(560, 420));
    for (const auto hint :
         {Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint}) {
        QVERIFY(window->windowFlags() & hint);
    }
    const QPoint screenCentre = window->screen()->availableGeometry().center();
    // Centred to within the width of the frame, which is not known before the first show.
    QVERIFY((window->geometry().center() - screenCentre).manhattanLength() <= 8);
    QCOMPARE(presented.reports, std::vector<bool>{true});

    // Showing a visible window is reported again but makes no new one.
    presented.presenter.show();
    QCOMPARE(presented.reports, (std::vector<bool>{true, true}));
    QCOMPARE(guideWindows(), 1);

    window->move(31, 47);
    // Larger than the minimum of 560 by 420, so the size is not clamped.
    window->resize(600, 500);
    // Read back and not assumed, since a window manager may place the window elsewhere.
    const QRect left = window->geometry();
    // Closing must only hide the window: the pointer is used again below and must still be the
    // presenter's window after the next show.
    QVERIFY(window->close());
    QVERIFY(!window->isVisible());
    QCOMPARE(presented.reports, (std::vector<bool>{true, true, false}));

    presented.presenter.show();
    QCOMPARE(presented.presenter.controller().window(), window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->geometry(), left);
    QCOMPARE(presented.reports, (std::vector<bool>{true, true, false, true}));
    QCOMPARE(guideWindows(), 1);
}

void GuideWindowTest::theWindowShowsTheGuideItWasGiven() {
    Presented presented;
    QCOMPARE(presented.presenter.guide(), std::nullopt);
    presented.presenter.show();
    GuideWindow* window = presented.presenter.controller().window();
    QVERIFY(window->findChild<QWidget*>("checking"));

    const auto guide = sampleGuide("start");
    presented.presenter.setGuide(guide);
    QCOMPARE(presented.presenter.guide(), std::optional(guide));
    // No event loop runs since setGuide, so the old section must leave the window at once and not
    // by a deferred deletion.
    QVERIFY(!window->findChild<QWidget*>("checking"));
    QVERIFY(window->findChild<QWidget*>("step3"));
    presented.presenter.setAccepted(true);
    QVERIFY(window->findChild<QAbstractButton*>("accept")->isChecked());
}

QTEST_MAIN(GuideWindowTest)
#include "GuideWindowTest.moc"
