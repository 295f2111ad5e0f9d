#pragma once

#include <QSize>

/// The guide window's sizes, in device-independent pixels: the window, the picture of it and
/// the benchmarks all take them from here.
namespace quellin::GuideSizes {

/// The content size of a new window; the picture is drawn this wide.
inline constexpr QSize window{660, 780};
/// The smallest the owner can make the window.
inline constexpr QSize smallestWindow{560, 420};
/// The padded column is never wider than this.
inline constexpr int widestColumn = 720;
/// Space around the column on every edge.
inline constexpr int padding = 24;

} // namespace quellin::GuideSizes
