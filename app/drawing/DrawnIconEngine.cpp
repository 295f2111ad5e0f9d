/*
 * Every request QIcon makes ends in drawn(), which takes device pixels, a ratio and a mode.
 * actualSize() first fits the requested size to the shape, so pictures are kept under the size
 * really drawn. drawn() then reuses a kept pixmap or has the subclass's picture() make a new one.
 */
#include "app/drawing/DrawnIconEngine.h"

#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace quellin {

DrawnIconEngine::DrawnIconEngine(Shape shape, std::size_t keptSizes)
    : m_shape(shape), m_keptSizes(keptSizes) {}

void DrawnIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
                            QIcon::State state) {
    // QIcon hands over `rect` in logical units: a width of 22 at a ratio of 1.5 becomes 33 device
    // pixels. Without a device the ratio counts as 1.
    const double ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QSize pixels(static_cast<int>(std::lround(rect.width() * ratio)),
                       static_cast<int>(std::lround(rect.height() * ratio)));
    painter->drawPixmap(rect.topLeft(), drawn(actualSize(pixels, mode, state), ratio, mode));
}

QPixmap DrawnIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    return drawn(actualSize(size, mode, state), 1.0, mode);
}

QPixmap DrawnIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                                      qreal scale) {
    return drawn(actualSize(size, mode, state), scale, mode);
}

QSize DrawnIconEngine::actualSize(const QSize& size, QIcon::Mode, QIcon::State) {
    switch (m_shape) {
    case Shape::fillsBox:
        return size;
    case Shape::square: {
        const int side = std::max(0, std::min(size.width(), size.height()));
        return {side, side};
    }
    }
    return size;
}

QPixmap DrawnIconEngine::drawn(QSize pixels, double ratio, QIcon::Mode mode) {
    if (m_keptSizes == 0) {
        return QPixmap::fromImage(picture(pixels, ratio, mode));
    }
    // The ratio is keyed in thousandths, 1.25 as 1250, so tiny floating-point differences do not
    // cause a second drawing. State is left out because picture() never receives it.
    const std::tuple key{pixels.width(), pixels.height(), std::lround(ratio * 1000),
                         static_cast<int>(mode)};
    if (const auto kept = m_kept.find(key); kept != m_kept.end()) {
        return kept->second;
    }
    // Clearing before the insertion keeps the map within its limit: with 8 kept, a ninth key
    // empties it and becomes the only entry.
    if (m_kept.size() >= m_keptSizes) {
        m_kept.clear();
    }
    QPixmap image = QPixmap::fromImage(picture(pixels, ratio, mode));
    m_kept.emplace(key, image);
    return image;
}

} // namespace quellin
