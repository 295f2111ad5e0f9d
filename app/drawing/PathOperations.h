#pragma once

#include <QPainterPath>

/// Union, difference and intersection of small outlines without visible facets. Qt turns
/// curves into straight pieces of a fixed length before combining paths, which shows on a
/// ten-point circle; here the work is done on copies so large that the pieces end up far
/// below a pixel.
namespace quellin::PathOperations {

/// The curve threshold for stroking our outlines, in points: curves turn into pieces far
/// below a pixel even in the magnified pictures.
inline constexpr double fineCurves = 0.002;

QPainterPath united(const QPainterPath& a, const QPainterPath& b);
QPainterPath subtracted(const QPainterPath& a, const QPainterPath& b);
QPainterPath intersected(const QPainterPath& a, const QPainterPath& b);

} // namespace quellin::PathOperations
