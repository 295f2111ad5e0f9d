#include "app/platform/QtDesktop.h"

#include "app/platform/DesktopAnimations.h"

#include <QCoreApplication>
#include <QTimer>

namespace quellin {

void QtDesktop::quit() {
    // Leave the menu or dialog that asked first.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

void QtDesktop::readAnimationSetting() {
    m_reduceMotion = DesktopAnimations::reduceMotion();
}

} // namespace quellin
