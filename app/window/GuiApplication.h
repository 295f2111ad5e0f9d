#pragma once

#include <QApplication>
#include <memory>

namespace quellin {

/// Starts the GUI toolkit for a window job. With `offscreen` it draws without a display,
/// for the pictures the command line renders.
std::unique_ptr<QApplication> startGui(bool offscreen);

} // namespace quellin
