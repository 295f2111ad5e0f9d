#pragma once

#include <QIconEngine>

namespace quellin {

/// Draws the application's icon (AppIconImage) when a size of it is asked for, at that
/// size, rather than keeping every size drawn ahead: most runs show no window that wants
/// it, and those that do ask for a few sizes once.
class AppIconEngine : public QIconEngine {
  public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QString key() const override;
    QIconEngine* clone() const override;
};

} // namespace quellin
