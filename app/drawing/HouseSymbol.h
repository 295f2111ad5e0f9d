#pragma once

#include <QPainterPath>
#include <QSizeF>

/// The house of the status icon: a filled house with its roof's eaves reaching past the
/// walls and a door left open at the bottom, drawn by us so it is the same everywhere.
namespace quellin::HouseSymbol {

/// The box the house is designed in, in points.
QSizeF naturalSize();

/// Where the door sits: in the middle, or moved left to leave the wall to its right
/// standing beside the circle the backup mark cuts out of the house's lower right corner.
enum class Door { middle, left };

/// The house's outline inside that box (origin top left, y downwards), to be filled.
const QPainterPath& path(Door door = Door::middle);

} // namespace quellin::HouseSymbol
