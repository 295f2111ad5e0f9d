#pragma once

#include "app/guide/GuideSizes.h"
#include "core/base/Lang.h"
#include "core/model/UnlockGuide.h"

#include <QImage>
#include <QPalette>
#include <optional>
#include <string>

/// The guide window's column as a picture, for documentation: the window's content without
/// its scroll view, on the window background.
namespace quellin::GuideImage {

/// The palette the picture is drawn in: the toolkit's light one, or a dark one.
QPalette palette(bool dark);

/// The column for `guide` in `lang`, padded on every edge, exactly `width` wide (times the
/// screen's pixel ratio) and exactly as tall as its content.
QImage render(const UnlockGuide& guide, Lang lang, bool dark,
              int width = GuideSizes::window.width());

/// Renders the picture and writes it to `path` as PNG; the failure, or nothing when it was
/// written.
std::optional<std::string> writePng(const UnlockGuide& guide, Lang lang, bool dark,
                                    const std::string& path);

} // namespace quellin::GuideImage
