// The status icon as pixels: the cut behind the mark, the mark itself, the colours, the
// plain icon following the palette, and sharpness at every pixel ratio.

#include "app/drawing/StatusIconImage.h"

#include "app/drawing/BackupSymbol.h"

#include <QApplication>
#include <QtTest>
#include <cmath>

using namespace quellin;

namespace {

// Drawn four times the canvas, so a device pixel is a quarter point.
constexpr int magnified = 4;

QImage drawn(const IconLook& look, const QColor& colour) {
    return StatusIconImage::image(look, colour, 1.0, StatusIconImage::canvasSize() * magnified,
                                  magnified);
}

// The canvas point at the centre of device pixel (x, y) of a `magnified` image.
QPointF canvasPoint(int x, int y) {
    return {(x + 0.5) / magnified, (y + 0.5) / magnified};
}

QPalette paletteWithText(const QColor& text) {
    QPalette palette;
    palette.setColor(QPalette::Active, QPalette::WindowText, text);
    return palette;
}

// Contrast ratio as the web's accessibility rules define it.
double luminance(const QColor& colour) {
    const auto channel = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}
double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

int opaquePixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += qAlpha(image.pixel(x, y)) == 255 ? 1 : 0;
        }
    }
    return count;
}

// The smallest rectangle holding every pixel with some colour.
QRect inked(const QImage& image) {
    QRect found;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0) {
                found |= QRect(x, y, 1, 1);
            }
        }
    }
    return found;
}

// The first fully covered pixel from the top: the ridge of the roof.
QPoint ridge(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) == 255) {
                return {x, y};
            }
        }
    }
    return {-1, -1};
}

// Equal but for the rounding of edges where two smoothed fills meet.
bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
           std::abs(a.blue() - b.blue()) <= 2;
}

// The sum of every pixel's alpha.
long coverage(const QImage& image) {
    long sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            sum += qAlpha(image.pixel(x, y));
        }
    }
    return sum;
}

} // namespace

class StatusIconImageTest : public QObject {
    Q_OBJECT

  private slots:
    void houseIsNeverPaintedInsideTheCut() {
        const auto& layout = StatusIconImage::layout();
        const QRectF cut = StatusIconImage::onCanvas(layout.cut);
        const QPointF centre = cut.center();
        const double radius = cut.width() / 2;
        const QPainterPath mark =
            QTransform::fromTranslate(StatusIconImage::onCanvas(layout.mark).x(),
                                      StatusIconImage::onCanvas(layout.mark).y())
                .map(BackupSymbol::path());
        const QImage withMark = drawn({Level::warn, true}, Qt::black);
        const QImage withoutMark = drawn({Level::warn, false}, Qt::black);

        // Inside the circle (by more than a device pixel) and clear of the mark's outline
        // (likewise), nothing may be painted; without the mark the house is there.
        int checked = 0;
        int houseWithoutCut = 0;
        const double pixel = 1.0 / magnified;
        for (int y = 0; y < withMark.height(); ++y) {
            for (int x = 0; x < withMark.width(); ++x) {
                const QPointF point = canvasPoint(x, y);
                const QLineF fromCentre(centre, point);
                const QRectF around(point.x() - 1.5 * pixel, point.y() - 1.5 * pixel, 3 * pixel,
                                    3 * pixel);
                if (fromCentre.length() > radius - pixel || mark.intersects(around)) {
                    continue;
                }
                ++checked;
                QCOMPARE(qAlpha(withMark.pixel(x, y)), 0);
                houseWithoutCut += qAlpha(withoutMark.pixel(x, y)) == 255 ? 1 : 0;
            }
        }
        QVERIFY2(checked > 200, qPrintable(QString::number(checked)));
        QVERIFY2(houseWithoutCut > 50, qPrintable(QString::number(houseWithoutCut)));
    }

    void markIsDrawnBesideAndOverTheHouse() {
        const QRectF house = StatusIconImage::onCanvas(StatusIconImage::layout().house);
        const QImage withMark = drawn({Level::ok, true}, Qt::black);
        const QImage withoutMark = drawn({Level::ok, false}, Qt::black);
        int markBeyondHouse = 0;
        for (int y = 0; y < withMark.height(); ++y) {
            for (int x = 0; x < withMark.width(); ++x) {
                const QPointF point = canvasPoint(x, y);
                if (point.x() > house.right() || point.y() > house.bottom()) {
                    QCOMPARE(qAlpha(withoutMark.pixel(x, y)), 0);
                    markBeyondHouse += qAlpha(withMark.pixel(x, y)) == 255 ? 1 : 0;
                }
            }
        }
        QVERIFY2(markBeyondHouse > 100, qPrintable(QString::number(markBeyondHouse)));
        // The clock's hub, where the house would be, carries the mark.
        const QRectF mark = StatusIconImage::onCanvas(StatusIconImage::layout().mark);
        const QPointF hub(mark.x() + 6, mark.y() + 5);
        QCOMPARE(qAlpha(withMark.pixel(int(hub.x() * magnified), int(hub.y() * magnified))), 255);
    }

    void colourByLevel_data() {
        QTest::addColumn<int>("level");
        QTest::addColumn<double>("hueFrom");
        QTest::addColumn<double>("hueTo");
        QTest::addColumn<bool>("grey");
        QTest::newRow("ok is green") << int(Level::ok) << 100.0 << 160.0 << false;
        QTest::newRow("info is grey") << int(Level::info) << 0.0 << 360.0 << true;
        QTest::newRow("warn is orange") << int(Level::warn) << 20.0 << 45.0 << false;
        QTest::newRow("fail is red") << int(Level::fail) << 0.0 << 10.0 << false;
    }
    void colourByLevel() {
        QFETCH(int, level);
        QFETCH(double, hueFrom);
        QFETCH(double, hueTo);
        QFETCH(bool, grey);
        const IconLook look{static_cast<Level>(level), true};
        // The level decides, not the palette.
        const QColor colour = StatusIconImage::colour(look, paletteWithText(Qt::black));
        QCOMPARE(StatusIconImage::colour(look, paletteWithText(Qt::white)), colour);
        if (grey) {
            QVERIFY(colour.hsvSaturationF() < 0.1);
        } else {
            QVERIFY(colour.hsvSaturationF() > 0.6);
            QVERIFY2(colour.hsvHueF() * 360 >= hueFrom && colour.hsvHueF() * 360 <= hueTo,
                     qPrintable(colour.name()));
        }
        // Readable on a light panel and on a dark one.
        QVERIFY2(contrast(colour, QColor(255, 255, 255)) >= 3, qPrintable(colour.name()));
        QVERIFY2(contrast(colour, QColor(0x2b, 0x2b, 0x2b)) >= 3, qPrintable(colour.name()));

        // Every pixel of the drawn icon is that colour, at some coverage.
        const QImage image = StatusIconImage::icon(look, paletteWithText(Qt::black))
                                 .pixmap(QSize(26, 22), 1.0)
                                 .toImage()
                                 .convertToFormat(QImage::Format_ARGB32);
        int solid = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                if (qAlpha(pixel) == 255) {
                    ++solid;
                    QVERIFY2(near(QColor(pixel), colour), qPrintable(QColor(pixel).name()));
                }
            }
        }
        // The house with the mark keeps a wall between its door and the mark's circle.
        QVERIFY(solid > 90);
    }

    void levelsAreTellApart() {
        QSet<QRgb> colours;
        for (const Level level : {Level::ok, Level::info, Level::warn, Level::fail}) {
            colours.insert(StatusIconImage::colour({level, false}, QPalette()).rgb());
        }
        QCOMPARE(colours.size(), 4);
    }

    void plainIconFollowsThePanelsText_data() {
        QTest::addColumn<QColor>("text");
        QTest::newRow("light panel, dark text") << QColor(Qt::black);
        QTest::newRow("dark panel, light text") << QColor(0xf0, 0xf0, 0xf0);
    }
    void plainIconFollowsThePanelsText() {
        QFETCH(QColor, text);
        for (const bool mark : {false, true}) {
            const QIcon icon = StatusIconImage::icon({std::nullopt, mark}, paletteWithText(text));
            QVERIFY(icon.isMask());
            const QImage image =
                icon.pixmap(QSize(26, 22), 2.0).toImage().convertToFormat(QImage::Format_ARGB32);
            int solid = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    if (qAlpha(image.pixel(x, y)) == 255) {
                        ++solid;
                        QVERIFY2(near(QColor(image.pixel(x, y)), text),
                                 qPrintable(QColor(image.pixel(x, y)).name()));
                    }
                }
            }
            QVERIFY(solid > 100);
        }
        QVERIFY(!StatusIconImage::icon({Level::ok, false}, paletteWithText(text)).isMask());
    }

    void sharpAtEveryPixelRatio_data() {
        QTest::addColumn<QSize>("points");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QSize>("pixels");
        QTest::newRow("canvas at 1x") << QSize(26, 22) << 1.0 << QSize(26, 22);
        QTest::newRow("canvas at 2x") << QSize(26, 22) << 2.0 << QSize(52, 44);
        QTest::newRow("canvas at 3x") << QSize(26, 22) << 3.0 << QSize(78, 66);
        QTest::newRow("square slot at 1x") << QSize(22, 22) << 1.0 << QSize(22, 22);
        QTest::newRow("square slot at 2x") << QSize(22, 22) << 2.0 << QSize(44, 44);
    }
    void sharpAtEveryPixelRatio() {
        QFETCH(QSize, points);
        QFETCH(double, ratio);
        QFETCH(QSize, pixels);
        const QPixmap pixmap =
            StatusIconImage::icon({Level::fail, false}, QPalette()).pixmap(points, ratio);
        QCOMPARE(pixmap.size(), pixels);
        QCOMPARE(pixmap.devicePixelRatio(), ratio);
        const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);

        // The walls stand on whole pixels: along a row through the walls and the door,
        // every pixel is either empty or full.
        const QTransform placement = StatusIconImage::placement(pixels, false);
        const QRectF house = StatusIconImage::onCanvas(StatusIconImage::layout().house);
        const int row = int(placement.map(QPointF(house.center().x(), house.bottom() - 2)).y());
        int partial = 0;
        int full = 0;
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = qAlpha(image.pixel(x, row));
            partial += alpha != 0 && alpha != 255 ? 1 : 0;
            full += alpha == 255 ? 1 : 0;
        }
        QCOMPARE(partial, 0);
        QVERIFY(full > 0);

        // Drawn at the pixel size, not enlarged from a smaller image: somewhere the
        // diagonal roof gives two neighbouring pixels different coverage inside every
        // pair a doubled image would have made equal.
        if (ratio >= 2) {
            bool finerThanDoubled = false;
            for (int y = 0; y + 1 < image.height() && !finerThanDoubled; y += 2) {
                for (int x = 0; x + 1 < image.width(); x += 2) {
                    if (image.pixel(x, y) != image.pixel(x + 1, y)) {
                        finerThanDoubled = true;
                        break;
                    }
                }
            }
            QVERIFY(finerThanDoubled);
        }
    }

    void squareSlotHoldsTheWholeIcon() {
        // The house and the mark fill a square panel slot and nothing of them is cut off:
        // drawn the same way into a larger image, they cover no more.
        for (const int side : {16, 22, 24, 32, 44}) {
            const QSize slot(side, side);
            const IconLook look{Level::warn, true};
            const QImage image = StatusIconImage::image(look, Qt::black, 1.0, slot, 1.0);
            QImage roomy(slot + QSize(8, 8), QImage::Format_ARGB32_Premultiplied);
            roomy.fill(Qt::transparent);
            QPainter painter(&roomy);
            painter.translate(4, 4);
            painter.setTransform(StatusIconImage::placement(slot, look.mark), true);
            StatusIconImage::paint(painter, look, Qt::black, 1.0);
            painter.end();
            QCOMPARE(coverage(image), coverage(roomy));
            QVERIFY2(coverage(image) > side * side * 255 / 5, qPrintable(QString::number(side)));
        }
    }

    void thePlainHouseIsCentredInASquareSlot_data() {
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("moveLeft");
        QTest::newRow("22 pixels, 1x") << 22 << 2;
        QTest::newRow("44 pixels, 2x") << 44 << 4;
    }
    void thePlainHouseIsCentredInASquareSlot() {
        QFETCH(int, side);
        QFETCH(int, moveLeft);
        const QSize slot(side, side);
        const QImage plain = StatusIconImage::image({std::nullopt, false}, Qt::black, 1.0, slot, 1);
        const QRect house = inked(plain);
        QCOMPARE(house.left(), side - 1 - house.right());
        QVERIFY2(std::abs(house.top() - (side - 1 - house.bottom())) <= 1,
                 qPrintable(QStringLiteral("%1 above, %2 below")
                                .arg(house.top())
                                .arg(side - 1 - house.bottom())));
        // When the mark appears the house moves left just enough for the mark to fit, and
        // stays at its height: its roof's ridge moves, the ridge's row does not.
        const QImage marked = StatusIconImage::image({std::nullopt, true}, Qt::black, 1.0, slot, 1);
        QCOMPARE(ridge(marked).y(), ridge(plain).y());
        QCOMPARE(ridge(marked).x(), ridge(plain).x() - moveLeft);
        QCOMPARE(inked(marked), inked(marked).intersected(QRect(QPoint(0, 0), slot)));
    }

    void theMarkLeavesTheLowerRightWallStanding() {
        // Along the row just above the floor, left to right: wall, door, wall, then the gap
        // around the mark; the wall right of the door is at least a whole pixel wide.
        for (const int side : {22, 44}) {
            const QSize slot(side, side);
            const QImage image =
                StatusIconImage::image({Level::warn, true}, Qt::black, 1.0, slot, 1);
            const QTransform placement = StatusIconImage::placement(slot, true);
            const QRectF house = StatusIconImage::onCanvas(StatusIconImage::layout().house);
            const double canvasRow = house.bottom() - 1.5;
            const int row = int(placement.map(QPointF(house.center().x(), canvasRow)).y());
            // Where the circle cut out behind the mark begins on that row.
            const QRectF cut = StatusIconImage::onCanvas(StatusIconImage::layout().cut);
            const double radius = cut.width() / 2;
            const double reach =
                std::sqrt(radius * radius - std::pow(canvasRow - cut.center().y(), 2));
            const int cutStarts =
                int(placement.map(QPointF(cut.center().x() - reach, canvasRow)).x());
            QList<int> walls; // the solid runs that end before the cut
            int run = 0;
            for (int x = 0; x <= cutStarts; ++x) {
                const bool solid = x < cutStarts && qAlpha(image.pixel(x, row)) == 255;
                if (solid) {
                    ++run;
                } else if (run > 0) {
                    walls << run;
                    run = 0;
                }
            }
            QVERIFY2(walls.size() == 2, qPrintable(QString::number(side)));
            QVERIFY2(walls[1] >= side / 22, qPrintable(QString::number(side)));
        }
    }

    void pulseFramesShrinkAboutTheCentre() {
        const QImage full = drawn({Level::warn, true}, Qt::black);
        const QImage smallest =
            StatusIconImage::image({Level::warn, true}, Qt::black, 0.62,
                                   StatusIconImage::canvasSize() * magnified, magnified);
        const double ratio = double(opaquePixels(smallest)) / opaquePixels(full);
        // The area shrinks with the square of the scale.
        QVERIFY2(std::abs(ratio - 0.62 * 0.62) < 0.05, qPrintable(QString::number(ratio)));
    }
};

QTEST_MAIN(StatusIconImageTest)
#include "StatusIconImageTest.moc"
