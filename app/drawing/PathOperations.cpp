/*
 * Each operation passes through combined(), which enlarges both outlines, applies Qt's own
 * operation, simplifies the result and shrinks it back, so callers stay in their own coordinates.
 */
#include "app/drawing/PathOperations.h"

#include <QTransform>

namespace quellin::PathOperations {

namespace {

// Being a power of two, it scales up and back without rounding error. A straight piece one unit
// long in the enlarged copy ends up 1/256 of a unit.
constexpr double enlargement = 256;

template <typename Operation>
QPainterPath combined(const QPainterPath& a, const QPainterPath& b, Operation operation) {
    const QTransform up = QTransform::fromScale(enlargement, enlargement);
    const QTransform down = QTransform::fromScale(1 / enlargement, 1 / enlargement);
    return down.map(operation(up.map(a), up.map(b)).simplified());
}

} // namespace

QPainterPath united(const QPainterPath& a, const QPainterPath& b) {
    return combined(a, b, [](const QPainterPath& x, const QPainterPath& y) { return x.united(y); });
}

// The order matters here, unlike in the other two: `b` is taken out of `a`.
QPainterPath subtracted(const QPainterPath& a, const QPainterPath& b) {
    return combined(a, b,
                    [](const QPainterPath& x, const QPainterPath& y) { return x.subtracted(y); });
}

QPainterPath intersected(const QPainterPath& a, const QPainterPath& b) {
    return combined(a, b,
                    [](const QPainterPath& x, const QPainterPath& y) { return x.intersected(y); });
}

} // namespace quellin::PathOperations
