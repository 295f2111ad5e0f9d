#pragma once

#include <QPainterPath>
#include <QSizeF>

/// The house of the status icon: a filled house with its roof's eaves reaching past the
/// walls and a door left open at the bottom, drawn by us so it is the same everywhere.
namespace quellin::HouseSymbol {

/// The box the house is designed in, in points.
QSizeF naturalSize();

/// The house's outline inside that box (origin top left, y downwards), to be filled.
const QPainterPath& path();

} // namespace quellin::HouseSymbol
