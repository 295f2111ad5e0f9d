#include "app/tray/StatusIconEngine.h"

#include "app/tray/StatusIconImage.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <cmath>

namespace quellin {

namespace {

// Panels ask for a handful of sizes; more than this means sizes keep changing, and the
// oldest are of no further use.
constexpr std::size_t keptSizes = 8;

} // namespace

StatusIconEngine::StatusIconEngine(const IconLook& look, const QColor& colour, double scale)
    : m_look(look), m_colour(colour), m_scale(scale) {}

void StatusIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) {
    const double ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QSize pixels(static_cast<int>(std::lround(rect.width() * ratio)),
                       static_cast<int>(std::lround(rect.height() * ratio)));
    const QPixmap image = drawn(pixels, ratio);
    painter->drawPixmap(rect.topLeft(), image);
}

QPixmap StatusIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    return drawn(actualSize(size, mode, state), 1.0);
}

QPixmap StatusIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                                       qreal scale) {
    // QIcon passes the size already multiplied by the scale, in device pixels.
    return drawn(actualSize(size, mode, state), scale);
}

QSize StatusIconEngine::actualSize(const QSize& size, QIcon::Mode, QIcon::State) {
    // The drawing fills whatever box it is given.
    return size;
}

QList<QSize> StatusIconEngine::availableSizes(QIcon::Mode, QIcon::State) {
    // What a panel of the usual height asks for at 1x and 2x. Panels that publish every
    // offered size with each new icon get only these two while the icon beats.
    return {QSize(22, 22), QSize(44, 44)};
}

QString StatusIconEngine::key() const {
    return QStringLiteral("quellin.status-icon");
}

QIconEngine* StatusIconEngine::clone() const {
    return new StatusIconEngine(m_look, m_colour, m_scale);
}

QPixmap StatusIconEngine::drawn(QSize pixels, double ratio) {
    const std::tuple key{pixels.width(), pixels.height(), std::lround(ratio * 1000)};
    if (const auto kept = m_drawn.find(key); kept != m_drawn.end()) {
        return kept->second;
    }
    if (m_drawn.size() >= keptSizes) {
        m_drawn.clear();
    }
    QPixmap image =
        QPixmap::fromImage(StatusIconImage::image(m_look, m_colour, m_scale, pixels, ratio));
    m_drawn.emplace(key, image);
    return image;
}

} // namespace quellin
