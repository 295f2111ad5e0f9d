#include "app/platform/MessageBoxDialogs.h"

#include "core/base/Product.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace quellin {

namespace {

QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

QMessageBox::Icon iconOf(Alert::Style style) {
    switch (style) {
    case Alert::Style::informational:
        return QMessageBox::Information;
    case Alert::Style::warning:
        return QMessageBox::Warning;
    case Alert::Style::critical:
        return QMessageBox::Critical;
    }
    return QMessageBox::Information;
}

} // namespace

std::optional<std::size_t> MessageBoxDialogs::ask(const Alert& alert) {
    QMessageBox box(iconOf(alert.style), qt(std::string(Product::name)), qt(alert.message));
    box.setInformativeText(qt(alert.informative));
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    std::vector<QPushButton*> buttons;
    for (std::size_t index = 0; index < alert.buttons.size(); ++index) {
        // The first button is the default; the others sit beside it in the order given,
        // whatever the desktop's button-order convention would do with their roles.
        const auto role = index == 0 ? QMessageBox::AcceptRole : QMessageBox::ActionRole;
        buttons.push_back(box.addButton(qt(alert.buttons[index]), role));
    }
    if (!buttons.empty()) {
        // Return presses the first button, whichever button the style gives focus first.
        for (auto* button : buttons) {
            button->setAutoDefault(false);
        }
        box.setDefaultButton(buttons.front());
        // Escape and the window's close button press the button that changes nothing; a
        // dialog without one can only be answered with a button.
        const auto cancel = alert.cancelButton.value_or(buttons.size() == 1 ? 0 : buttons.size());
        box.setEscapeButton(cancel < buttons.size() ? buttons[cancel] : nullptr);
        QTimer::singleShot(0, buttons.front(), [first = buttons.front()] { first->setFocus(); });
    }
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    QApplication::setActiveWindow(&box);
    box.raise();
    box.exec();
    for (std::size_t index = 0; index < buttons.size(); ++index) {
        if (box.clickedButton() == buttons[index]) {
            return index;
        }
    }
    return std::nullopt;
}

std::optional<std::string> MessageBoxDialogs::chooseTextFileToSave(const std::string& fileName) {
    const auto chosen = QFileDialog::getSaveFileName(
        nullptr, QString(), QDir::home().filePath(qt(fileName)), QStringLiteral("Text (*.txt)"));
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    return chosen.toStdString();
}

} // namespace quellin
