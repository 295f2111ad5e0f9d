// The desktop's message boxes answer as a dialog should: Return presses the first button,
// Escape and the window's close button press the button that changes nothing, and a
// dialog without such a button is not dismissed by them.

#include "app/platform/MessageBoxDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>
#include <functional>

using namespace quellin;

namespace {

using Answer = std::function<void(QMessageBox&)>;

// Shows `alert`, answers it with `answers` one after another once it is on screen, and
// gives what the dialog returned.
std::optional<std::size_t> askAndAnswer(const Alert& alert, std::vector<Answer> answers) {
    auto pending = std::make_shared<std::vector<Answer>>(std::move(answers));
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [pending, poll] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) {
            QTimer::singleShot(10, *poll);
            return;
        }
        const Answer next = pending->front();
        pending->erase(pending->begin());
        next(*box);
        if (!pending->empty()) {
            QTimer::singleShot(10, *poll);
        }
    };
    QTimer::singleShot(0, *poll);
    MessageBoxDialogs dialogs;
    auto answer = dialogs.ask(alert);
    *poll = {}; // breaks the cycle
    return answer;
}

Alert alertWith(std::vector<std::string> buttons, std::optional<std::size_t> cancel) {
    Alert alert;
    alert.message = "Restart safely?";
    alert.informative = "A restart that passes the disk's lock screen once.";
    alert.buttons = std::move(buttons);
    alert.cancelButton = cancel;
    return alert;
}

Answer press(Qt::Key key) {
    return [key](QMessageBox& box) { QTest::keyClick(&box, key); };
}

Answer closeWindow() {
    return [](QMessageBox& box) { box.close(); };
}

// The button on screen titled `title`, clicked.
Answer clickTitled(QString title) {
    return [title](QMessageBox& box) {
        for (auto* button : box.buttons()) {
            if (button->text() == title) {
                button->click();
            }
        }
    };
}

} // namespace

class MessageBoxDialogsTest : public QObject {
    Q_OBJECT

  private slots:
    void keysAndTheCloseButtonAnswer_data() {
        QTest::addColumn<int>("cancel");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("expected");
        // Run, Cancel, Copy: the restart dialog when a restart can be offered.
        QTest::newRow("Return presses the first button") << 1 << "return" << 0;
        QTest::newRow("Enter presses the first button") << 1 << "enter" << 0;
        QTest::newRow("Escape presses Cancel") << 1 << "escape" << 1;
        QTest::newRow("the close button presses Cancel") << 1 << "close" << 1;
        QTest::newRow("a cancel button first") << 0 << "escape" << 0;
    }
    void keysAndTheCloseButtonAnswer() {
        QFETCH(int, cancel);
        QFETCH(QString, answer);
        QFETCH(int, expected);
        const auto alert = alertWith({"Run in Terminal", "Cancel", "Copy Command"},
                                     static_cast<std::size_t>(cancel));
        const Answer act = answer == "return"   ? press(Qt::Key_Return)
                           : answer == "enter"  ? press(Qt::Key_Enter)
                           : answer == "escape" ? press(Qt::Key_Escape)
                                                : closeWindow();
        QCOMPARE(askAndAnswer(alert, {act}), std::optional<std::size_t>(expected));
    }

    void withoutACancelButtonOnlyAButtonAnswers() {
        // Neither Escape nor the close button may stand for a choice nobody made.
        const auto alert = alertWith({"Quit", "Turn On Anyway"}, std::nullopt);
        QCOMPARE(askAndAnswer(
                     alert, {press(Qt::Key_Escape), closeWindow(), clickTitled("Turn On Anyway")}),
                 std::optional<std::size_t>(1));
    }

    void aSingleButtonIsItsOwnCancel() {
        const auto alert = alertWith({"OK"}, std::nullopt);
        QCOMPARE(askAndAnswer(alert, {press(Qt::Key_Escape)}), std::optional<std::size_t>(0));
    }

    void buttonsKeepTheirOrderAndIndex() {
        const auto alert = alertWith({"Open Settings", "Close", "I Know (Stop Counting It)"}, 1);
        QCOMPARE(askAndAnswer(alert, {clickTitled("I Know (Stop Counting It)")}),
                 std::optional<std::size_t>(2));
    }
};

QTEST_MAIN(MessageBoxDialogsTest)
#include "MessageBoxDialogsTest.moc"
