/*
 * Lays the beat's frames side by side in one opaque image, each painted by StatusIconImage at the
 * scale BackupPulse gives for that frame.
 */
#include "app/tray/PulseImage.h"

#include "app/drawing/StatusIconImage.h"
#include "core/icon/BackupPulse.h"

#include <QPainter>
#include <QPalette>

namespace quellin::PulseImage {

QImage picture(bool dark) {
    const IconLook look{Level::warn, true};
    const QColor colour = StatusIconImage::colour(look, QPalette());
    const auto& canvas = StatusIconImage::layout().canvas;
    const double cellWidth = (canvas.width + 8) * magnification;
    const double cellHeight = (canvas.height + 8) * magnification;

    // The whole strip's width is truncated once, not cell by cell, so rounding doesn't add up.
    QImage result(static_cast<int>(cellWidth * BackupPulse::frames), static_cast<int>(cellHeight),
                  QImage::Format_RGB32);
    const double grey = dark ? 0.13 : 0.93;
    result.fill(QColor::fromRgbF(grey, grey, grey));
    QPainter painter(&result);
    for (int frame = 0; frame < BackupPulse::frames; ++frame) {
        painter.save();
        // Moved before scaling, so the offset is in image pixels: a canvas 22 wide gives a
        // 150-pixel cell and a 20-pixel margin, 4 points magnified 5 times.
        painter.translate((cellWidth - canvas.width * magnification) / 2 + frame * cellWidth,
                          (cellHeight - canvas.height * magnification) / 2);
        painter.scale(magnification, magnification);
        StatusIconImage::paint(painter, look, colour, BackupPulse::scaleOfFrame(frame));
        painter.restore();
    }
    return result;
}

} // namespace quellin::PulseImage
