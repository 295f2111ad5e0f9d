#include "app/platform/DesktopServicesOpener.h"

#include "core/model/LinuxSettings.h"
#include "core/platform/DetachedProcess.h"

#include <QDesktopServices>
#include <QStandardPaths>
#include <QUrl>

namespace quellin {

bool DesktopServicesOpener::openUrl(const std::string& url) {
    // A Linux settings panel is a program to start; only the panels the core names can be.
    if (const auto command = LinuxSettings::command(url)) {
        const std::vector<std::string> arguments(command->begin() + 1, command->end());
        return !DetachedProcess::start(command->front(), arguments);
    }
    const QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
    if (!parsed.isValid() || parsed.scheme().isEmpty()) {
        return false;
    }
    // The Mac's settings pages have no handler anywhere else; asking the desktop would
    // only end in its own "no application" error.
    if (parsed.scheme() == QLatin1String("x-apple.systempreferences")) {
        return false;
    }
    // The program that opens it must outlive this one and stay outside its tree, which the
    // toolkit's own way of starting it does not promise; xdg-open is what it would run.
    const auto opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!opener.isEmpty()) {
        return !DetachedProcess::start(opener.toStdString(),
                                       {parsed.toString(QUrl::FullyEncoded).toStdString()});
    }
    return QDesktopServices::openUrl(parsed);
}

} // namespace quellin
