#include "app/window/GuiApplication.h"

#include "app/drawing/AppIconImage.h"
#include "core/base/Product.h"

namespace quellin {

std::unique_ptr<QApplication> startGui(bool offscreen) {
    if (offscreen) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The toolkit keeps references to these for the life of the application.
    static int argc = 1;
    static char name[] = "doravik-check";
    static char* argv[] = {name, nullptr};
    auto application = std::make_unique<QApplication>(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(Product::name.data(), Product::name.size()));
    QApplication::setDesktopFileName(
        QString::fromUtf8(Product::identifier.data(), Product::identifier.size()));
    // Windows and dialogs carry the same icon as the launcher, also before installing.
    QApplication::setWindowIcon(AppIconImage::icon());
    QApplication::setQuitOnLastWindowClosed(false);
    return application;
}

} // namespace quellin
