#pragma once

#include <QPainterPath>
#include <QSizeF>

/// The backup mark of the status icon: a clock inside an arrow that runs round it
/// backwards, drawn bold, its arrowhead on the left.
namespace quellin::BackupSymbol {

/// The box the mark is designed in, in points.
QSizeF naturalSize();

/// The mark's outline inside that box (origin top left, y downwards), to be filled.
const QPainterPath& path();

} // namespace quellin::BackupSymbol
