#pragma once

#include <QIconEngine>
#include <QImage>
#include <QPixmap>
#include <cstddef>
#include <map>
#include <tuple>

namespace quellin {

/// The one way our drawings become icons. Whatever size and pixel ratio a panel, a window or
/// a button asks for, the drawing is made for exactly that many device pixels, so it is sharp
/// on every screen rather than resampled. Subclasses only draw.
class DrawnIconEngine : public QIconEngine {
  public:
    /// How the drawing takes the box it is asked to fill.
    enum class Shape {
        fillsBox, ///< any width and height
        square,   ///< the largest square inside the box
    };

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    /// QIcon passes `size` already multiplied by `scale`, in device pixels.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;

  protected:
    /// `keptSizes` drawings are kept for reuse (0: each is drawn when it is asked for); a
    /// request beyond that many different sizes means sizes keep changing, so all are dropped.
    explicit DrawnIconEngine(Shape shape, std::size_t keptSizes = 0);

    /// The drawing in exactly `pixels` device pixels for a screen of `ratio`, carrying that
    /// ratio, in `mode`.
    virtual QImage picture(QSize pixels, double ratio, QIcon::Mode mode) const = 0;

  private:
    QPixmap drawn(QSize pixels, double ratio, QIcon::Mode mode);

    Shape m_shape;
    std::size_t m_keptSizes;
    std::map<std::tuple<int, int, long, int>, QPixmap> m_kept;
};

} // namespace quellin
