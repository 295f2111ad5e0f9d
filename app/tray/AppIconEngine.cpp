/*
 * Draws the application's icon on demand for Qt's icon classes. paint() and pixmap() reduce the
 * box to a square and have AppIconImage draw it at that many pixels, and scaledPixmap() builds on
 * pixmap(). Mode and state change nothing in the result. The engine keeps no data of its own, so
 * clone() can simply make a new one.
 */
#include "app/tray/AppIconEngine.h"

#include "app/tray/AppIconImage.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <cmath>

namespace quellin {

namespace {

// The icon is square; a box of another shape gets the largest square inside it.
int sideOf(const QSize& size) {
    // A box with a negative width or height counts as empty: its side is 0.
    return std::max(0, std::min(size.width(), size.height()));
}

} // namespace

void AppIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) {
    const double ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // The side is worked out in device pixels so that the image is not enlarged on a dense screen.
    // A 32 × 20 box at ratio 1.5 gives 20 × 1.5 = 30 pixels, which the ratio set below spreads
    // over 20 units again.
    const int side = static_cast<int>(std::lround(sideOf(rect.size()) * ratio));
    QImage image = AppIconImage::image(side);
    image.setDevicePixelRatio(ratio);
    painter->drawImage(rect.topLeft(), image);
}

QPixmap AppIconEngine::pixmap(const QSize& size, QIcon::Mode, QIcon::State) {
    return QPixmap::fromImage(AppIconImage::image(sideOf(size)));
}

QPixmap AppIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                                    qreal scale) {
    // QIcon passes the size already multiplied by the scale, in device pixels.
    QPixmap drawn = pixmap(size, mode, state);
    // This resizes nothing: 64 pixels at a scale of 2 are drawn over 32 units.
    drawn.setDevicePixelRatio(scale);
    return drawn;
}

QSize AppIconEngine::actualSize(const QSize& size, QIcon::Mode, QIcon::State) {
    const int side = sideOf(size);
    return {side, side};
}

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

} // namespace quellin
