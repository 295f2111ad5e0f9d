#pragma once

#include "app/shell/StatusItem.h"

#include <QColor>
#include <QIconEngine>
#include <map>
#include <tuple>

namespace quellin {

/// Draws one look of the status icon for a QIcon at whatever size the panel asks for, so
/// a tray of any size or pixel ratio gets a sharp image rather than a resampled one. The
/// few sizes a panel uses are kept once drawn.
class StatusIconEngine : public QIconEngine {
  public:
    StatusIconEngine(const IconLook& look, const QColor& colour, double scale);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QString key() const override;
    QIconEngine* clone() const override;

  private:
    // A pixmap of exactly `pixels` device pixels for a screen of `ratio`.
    QPixmap drawn(QSize pixels, double ratio);

    IconLook m_look;
    QColor m_colour;
    double m_scale;
    std::map<std::tuple<int, int, long>, QPixmap> m_drawn;
};

} // namespace quellin
