// Every icon we draw is drawn for the device pixels asked for: a 16-point icon on a 2× screen
// is 32 × 32 pixels, never resampled from another size nor drawn larger than asked.

#include "app/drawing/AppIconImage.h"
#include "app/drawing/StatusIconImage.h"
#include "app/drawing/SymbolIconEngine.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QtTest>

using namespace quellin;

// Checks drawn icons by reading back the alpha of their pixels, through both ways of using a
// QIcon: asking for a pixmap and painting onto a surface. Sizes are given in points and multiplied
// by the device ratio to get the expected pixels. A last check compares a symbol's normal and
// disabled pixmaps.
Q_DECLARE_METATYPE(QIcon)

class DrawnIconEngineTest : public QObject {
    Q_OBJECT

  private slots:
    void pixmapHasTheDevicePixelsAskedFor_data() {
        QTest::addColumn<QIcon>("icon");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QSize>("pixels");
        const QIcon status = StatusIconImage::icon(IconLook{Level::ok, false}, QPalette());
        const QIcon app = AppIconImage::icon();
        const QIcon symbol = SymbolIconEngine::icon(GuideSymbols::Symbol::documents, Qt::black);
        for (const qreal ratio : {1.0, 2.0}) {
            // At ratio 2 the 16-point icon must come out as 32 × 32 pixels.
            const QSize pixels = QSize(16, 16) * ratio;
            const QByteArray at = QByteArray::number(ratio) + "x";
            QTest::newRow("status icon " + at) << status << ratio << pixels;
            QTest::newRow("window icon " + at) << app << ratio << pixels;
            QTest::newRow("guide symbol " + at) << symbol << ratio << pixels;
        }
    }
    void pixmapHasTheDevicePixelsAskedFor() {
        QFETCH(QIcon, icon);
        QFETCH(qreal, ratio);
        QFETCH(QSize, pixels);
        const QPixmap pixmap = icon.pixmap(QSize(16, 16), ratio);
        QCOMPARE(pixmap.size(), pixels);
        // The size alone isn't enough: 32 pixels marked with ratio 1 would be shown as 32 points,
        // twice as large as asked.
        QCOMPARE(pixmap.devicePixelRatio(), ratio);
        // Something was drawn, not an empty pixmap of the right size.
        const QImage image = pixmap.toImage();
        bool drawn = false;
        for (int y = 0; y < image.height() && !drawn; ++y) {
            for (int x = 0; x < image.width() && !drawn; ++x) {
                drawn = qAlpha(image.pixel(x, y)) > 0;
            }
        }
        QVERIFY(drawn);
    }

    void paintFillsTheRectangleAtTheDeviceRatio() {
        // A button or a menu may paint the icon straight onto a 2× surface.
        QImage surface(QSize(40, 40), QImage::Format_ARGB32_Premultiplied);
        // The 40 device pixels now span 20 points, so the rectangle at (2, 2) leaves a margin of 2
        // points, or 4 pixels, on each side.
        surface.setDevicePixelRatio(2);
        // A new QImage holds uninitialised memory; without this the margin could hold stray alpha
        // values.
        surface.fill(Qt::transparent);
        {
            // The painter lives in a block of its own so that painting has ended before the pixels
            // are read.
            QPainter painter(&surface);
            SymbolIconEngine::icon(GuideSymbols::Symbol::checkmark, Qt::black)
                .paint(&painter, QRect(2, 2, 16, 16));
        }
        // Nothing outside the 16-point box (32 device pixels from (4, 4)).
        for (int y = 0; y < surface.height(); ++y) {
            for (int x = 0; x < surface.width(); ++x) {
                // Pixels are addressed in device coordinates whatever the ratio: 2 × 2 = 4 is the
                // first inside, 4 + 32 = 36 the first outside.
                const bool inside = x >= 4 && x < 36 && y >= 4 && y < 36;
                if (!inside) {
                    QCOMPARE(qAlpha(surface.pixel(x, y)), 0);
                }
            }
        }
    }

    void disabledSymbolsAreDimmed() {
        const QIcon icon = SymbolIconEngine::icon(GuideSymbols::Symbol::info, Qt::black);
        const QImage normal = icon.pixmap(QSize(16, 16), 1.0).toImage();
        const QImage dimmed = icon.pixmap(QSize(16, 16), 1.0, QIcon::Disabled).toImage();
        // The strongest alpha stands for a fully covered pixel; smoothed edges are weaker and
        // would blur the comparison.
        int strongest = 0;
        int strongestDimmed = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                strongest = std::max(strongest, qAlpha(normal.pixel(x, y)));
                strongestDimmed = std::max(strongestDimmed, qAlpha(dimmed.pixel(x, y)));
            }
        }
        // Guards the next check, which two blank images would pass with 0 against 0. With a full
        // 255 the dimmed value must lie within 2 of 102.
        QVERIFY(strongest > 200);
        // The colour's opacity is taken down to 40 %.
        QVERIFY2(std::abs(strongestDimmed - strongest * 0.4) <= 2,
                 qPrintable(QString("%1 of %2").arg(strongestDimmed).arg(strongest)));
    }
};

// The application object comes first because pixmaps need a running QGuiApplication. The result of
// qExec becomes the exit code, nonzero when a test failed.
int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    DrawnIconEngineTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "DrawnIconEngineTest.moc"
