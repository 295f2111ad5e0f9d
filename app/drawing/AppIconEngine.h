#pragma once

#include "app/drawing/DrawnIconEngine.h"

namespace quellin {

/// Draws the application's icon (AppIconImage) when a size of it is asked for, at that
/// size, rather than keeping every size drawn ahead: most runs show no window that wants
/// it, and those that do ask for a few sizes once.
class AppIconEngine final : public DrawnIconEngine {
  public:
    AppIconEngine();

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QString key() const override;
    QIconEngine* clone() const override;

  protected:
    QImage picture(QSize pixels, double ratio, QIcon::Mode mode) const override;
};

} // namespace quellin
