// The application's icon: the SVG a desktop renders draws what the pixel images draw, and
// the house stays sharp at the installed sizes.

#include "app/drawing/AppIconImage.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdlib>

using namespace quellin;

namespace {

// The SVG drawn by librsvg, the renderer desktops use for SVG icons.
QImage renderedByDesktop(const QByteArray& svg, int pixels, QString& failure) {
    const QString renderer = QStandardPaths::findExecutable("rsvg-convert");
    if (renderer.isEmpty()) {
        failure = "rsvg-convert not found (librsvg2-bin, installed by scripts/setup)";
        return {};
    }
    QTemporaryDir folder;
    QFile file(folder.filePath("icon.svg"));
    if (!file.open(QIODevice::WriteOnly) || file.write(svg) != svg.size()) {
        failure = "could not write the SVG";
        return {};
    }
    file.close();
    const QString png = folder.filePath("icon.png");
    QProcess process;
    process.start(renderer, {"-w", QString::number(pixels), "-h", QString::number(pixels), "-o",
                             png, file.fileName()});
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        failure = "rsvg-convert failed: " + QString::fromUtf8(process.readAllStandardError());
        return {};
    }
    return QImage(png).convertToFormat(QImage::Format_ARGB32);
}

int channelDistance(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
}

} // namespace

class AppIconImageTest : public QObject {
    Q_OBJECT

  private slots:
    void theSvgDrawsWhatTheImagesDraw_data() {
        QTest::addColumn<int>("pixels");
        for (const int pixels : {32, 64, 128, 256}) {
            QTest::addRow("%d pixels", pixels) << pixels;
        }
    }
    void theSvgDrawsWhatTheImagesDraw() {
        QFETCH(int, pixels);
        QString failure;
        const QImage desktop = renderedByDesktop(AppIconImage::svg(), pixels, failure);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        const QImage ours = AppIconImage::image(pixels).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(desktop.size(), ours.size());
        // Two rasterisers smooth edges a little differently; a misplaced, mirrored or
        // wrongly filled shape differs by far more than a trace of edge pixels.
        int differing = 0;
        for (int y = 0; y < pixels; ++y) {
            for (int x = 0; x < pixels; ++x) {
                if (channelDistance(desktop.pixel(x, y), ours.pixel(x, y)) > 64) {
                    ++differing;
                }
            }
        }
        QVERIFY2(differing <= pixels * pixels / 200,
                 qPrintable(QString("%1 pixels differ").arg(differing)));
    }

    void theHousesWallsAndFloorLieOnWholePixels_data() {
        QTest::addColumn<int>("pixels");
        for (const int pixels : {16, 32, 48, 64, 128, 256}) {
            QTest::addRow("%d pixels", pixels) << pixels;
        }
    }
    void theHousesWallsAndFloorLieOnWholePixels() {
        QFETCH(int, pixels);
        const QImage icon = AppIconImage::image(pixels).convertToFormat(QImage::Format_ARGB32);
        const QRgb tile = icon.pixel(pixels / 2, pixels / 16 + 1);
        const QRgb white = qRgb(255, 255, 255);
        const auto isPure = [&](QRgb colour) {
            return channelDistance(colour, white) <= 2 || channelDistance(colour, tile) <= 2;
        };
        // Across the house below the door's rounded corners, through both walls and the door.
        const int row = pixels * 11 / 16;
        for (int x = 0; x < pixels; ++x) {
            if (x > pixels / 8 && x < pixels * 7 / 8) {
                QVERIFY2(isPure(icon.pixel(x, row)), qPrintable(QString("column %1").arg(x)));
            }
        }
        // Down through a wall beside the door, to the floor and past it.
        const int column = pixels * 3 / 8;
        QCOMPARE(icon.pixel(column, row), white);
        for (int y = row; y < pixels * 7 / 8; ++y) {
            QVERIFY2(isPure(icon.pixel(column, y)), qPrintable(QString("row %1").arg(y)));
        }
    }

    void theWindowIconIsTheImageAtEverySize() {
        const QIcon icon = AppIconImage::icon();
        auto sizes = icon.availableSizes();
        QVERIFY(!sizes.isEmpty());
        sizes << QSize(20, 20); // one nobody offered is drawn for itself, not scaled
        for (const QSize& size : sizes) {
            const QImage drawn = icon.pixmap(size, 1.0).toImage();
            QCOMPARE(drawn.convertToFormat(QImage::Format_ARGB32),
                     AppIconImage::image(size.width()).convertToFormat(QImage::Format_ARGB32));
        }
    }

    void theBackgroundIsTransparent() {
        const QImage icon = AppIconImage::image(64).convertToFormat(QImage::Format_ARGB32);
        for (const QPoint corner : {QPoint(0, 0), QPoint(63, 0), QPoint(0, 63), QPoint(63, 63)}) {
            QCOMPARE(qAlpha(icon.pixel(corner)), 0);
        }
        QCOMPARE(qAlpha(icon.pixel(32, 4)), 255);
    }
};

QTEST_MAIN(AppIconImageTest)
#include "AppIconImageTest.moc"
