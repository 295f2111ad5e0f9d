#pragma once

#include "app/drawing/DrawnIconEngine.h"
#include "app/shell/StatusItem.h"

#include <QColor>

namespace quellin {

/// Draws one look of the status icon for a QIcon at whatever size the panel asks for. The
/// few sizes a panel uses are kept once drawn.
class StatusIconEngine final : public DrawnIconEngine {
  public:
    StatusIconEngine(const IconLook& look, const QColor& colour, double scale);

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QString key() const override;
    QIconEngine* clone() const override;

  protected:
    QImage picture(QSize pixels, double ratio, QIcon::Mode mode) const override;

  private:
    IconLook m_look;
    QColor m_colour;
    double m_scale;
};

} // namespace quellin
