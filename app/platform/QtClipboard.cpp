/*
 * Replaces whatever the clipboard holds with plain text, read as UTF-8, after clearing it.
 */
#include "app/platform/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace quellin {

void QtClipboard::setText(const std::string& text) {
    auto* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(QString::fromStdString(text));
}

} // namespace quellin
