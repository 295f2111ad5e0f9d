#include "app/platform/DesktopServicesOpener.h"

#include <QDesktopServices>
#include <QUrl>

namespace quellin {

bool DesktopServicesOpener::openUrl(const std::string& url) {
    const QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
    if (!parsed.isValid() || parsed.scheme().isEmpty()) {
        return false;
    }
    // The Mac's settings pages have no handler anywhere else; asking the desktop would
    // only end in its own "no application" error.
    if (parsed.scheme() == QLatin1String("x-apple.systempreferences")) {
        return false;
    }
    return QDesktopServices::openUrl(parsed);
}

} // namespace quellin
