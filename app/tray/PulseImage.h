#pragma once

#include <QImage>

/// The picture of one beat of the status icon: its frames side by side, magnified, for
/// documentation and for checking the beat by eye.
namespace quellin::PulseImage {

/// How much each frame is magnified.
inline constexpr int magnification = 5;

/// The orange icon with the backup mark in each of the beat's frames, one cell each, left
/// to right. A cell is the icon with a 4-point margin all round, magnified; the frame is
/// centred in it on a light grey ground, or a dark grey one with `dark`.
QImage picture(bool dark);

} // namespace quellin::PulseImage
