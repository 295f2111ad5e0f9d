/*
 * Supplies the application icon to Qt by drawing AppIconImage at the requested size.
 */
#include "app/drawing/AppIconEngine.h"

#include "app/drawing/AppIconImage.h"

namespace quellin {

AppIconEngine::AppIconEngine() : DrawnIconEngine(Shape::square) {}

QList<QSize> AppIconEngine::availableSizes(QIcon::Mode, QIcon::State) {
    QList<QSize> sizes;
    for (const int pixels : AppIconImage::usualSizes) {
        sizes << QSize(pixels, pixels);
    }
    return sizes;
}

QString AppIconEngine::key() const {
    return QStringLiteral("quellin.app-icon");
}

QIconEngine* AppIconEngine::clone() const {
    return new AppIconEngine;
}

QImage AppIconEngine::picture(QSize pixels, double ratio, QIcon::Mode) const {
    QImage image = AppIconImage::image(pixels.width());
    // Set after drawing, so the pixels stay as they are and only the logical size shrinks: 64
    // pixels at ratio 2 cover 32 units.
    image.setDevicePixelRatio(ratio);
    return image;
}

} // namespace quellin
