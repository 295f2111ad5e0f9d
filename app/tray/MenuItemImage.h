#pragma once

#include "app/shell/MenuItem.h"

#include <QIcon>
#include <QPalette>

/// The small pictures before the status menu's checks and steps, drawn by us in the
/// level's colour so they read the same on every desktop.
namespace quellin::MenuItemImage {

/// The picture for `image` at the menu's icon size, sharp at 1× and 2×; a null icon for
/// `none`.
QIcon icon(MenuItem::Image image, const QPalette& palette);

} // namespace quellin::MenuItemImage
