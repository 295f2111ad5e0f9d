#include "app/drawing/StatusIconEngine.h"

#include "app/drawing/StatusIconImage.h"

namespace quellin {

namespace {

// Panels ask for a handful of sizes; more than this means sizes keep changing, and the
// oldest are of no further use.
constexpr std::size_t keptSizes = 8;

} // namespace

StatusIconEngine::StatusIconEngine(const IconLook& look, const QColor& colour, double scale)
    : DrawnIconEngine(Shape::fillsBox, keptSizes), m_look(look), m_colour(colour), m_scale(scale) {}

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

QImage StatusIconEngine::picture(QSize pixels, double ratio, QIcon::Mode) const {
    return StatusIconImage::image(m_look, m_colour, m_scale, pixels, ratio);
}

} // namespace quellin
