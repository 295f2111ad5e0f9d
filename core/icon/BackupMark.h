#pragma once

// Where the status icon's house and backup mark sit, and when the mark shows.

#include "core/model/Report.h"

#include <vector>

namespace quellin::BackupMark {

/// Point size of the mark symbol (drawn bold).
inline constexpr double pointSize = 9.5;
/// How far the mark reaches right beyond the house's right edge.
inline constexpr double reach = 4;
/// How far the mark drops below the house's bottom edge.
inline constexpr double drop = 3;
/// Clearance around the mark when the house is cut behind it.
inline constexpr double gap = 0.25;
/// The smallest canvas height.
inline constexpr double height = 22;

/// A size in points.
struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
};

/// A rectangle in points: origin at the bottom left, y growing upwards.
struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool operator==(const Rect&) const = default;
};

/// The icon's canvas and where its parts go, in points with y growing upwards.
struct Layout {
    /// The whole image; its width is the status item's length.
    Size canvas;
    /// Where the house symbol is drawn.
    Rect house;
    /// Where the mark symbol is drawn.
    Rect mark;
    /// The square bounding the circle cut out of the house behind the mark.
    Rect cut;
    bool operator==(const Layout&) const = default;
};

/// The layout for a house and a mark of these natural sizes: the house centred on a canvas
/// with room around it, the mark over the house's bottom right corner and beyond it.
Layout layout(Size house, Size mark);

/// True when the results hold a `backupRunning` result, whatever its level.
bool isOn(const std::vector<CheckResult>& results);

} // namespace quellin::BackupMark
