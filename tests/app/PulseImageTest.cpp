// The picture of one beat: fourteen equal cells on the defined grey, each holding one
// frame centred, the seventh the smallest.

#include "app/tray/PulseImage.h"

#include <QtTest>

using namespace quellin;

namespace {

constexpr int frames = 14;
constexpr int cellWidth = (26 + 8) * PulseImage::magnification;
constexpr int cellHeight = (22 + 8) * PulseImage::magnification;
constexpr int margin = 4 * PulseImage::magnification;

struct Ink {
    QRect box;
    int pixels = 0;
};

// Where a cell differs from the ground.
Ink inkOf(const QImage& picture, int cell, QRgb ground) {
    Ink ink;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = cell * cellWidth; x < (cell + 1) * cellWidth; ++x) {
            if (picture.pixel(x, y) != ground) {
                ink.box = ink.box.united(QRect(x, y, 1, 1));
                ++ink.pixels;
            }
        }
    }
    return ink;
}

} // namespace

class PulseImageTest : public QObject {
    Q_OBJECT

  private slots:
    void oneBeatInFourteenCells_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("grey");
        QTest::newRow("light") << false << 237; // 0.93 of white
        QTest::newRow("dark") << true << 33;    // 0.13 of white
    }
    void oneBeatInFourteenCells() {
        QFETCH(bool, dark);
        QFETCH(int, grey);
        const QImage picture = PulseImage::picture(dark);
        QCOMPARE(picture.size(), QSize(frames * cellWidth, cellHeight));
        QVERIFY(!picture.hasAlphaChannel());
        const QRgb ground = qRgb(grey, grey, grey);
        QCOMPARE(picture.pixel(0, 0), ground);
        QCOMPARE(picture.pixel(picture.width() - 1, picture.height() - 1), ground);

        std::vector<Ink> inks;
        for (int cell = 0; cell < frames; ++cell) {
            inks.push_back(inkOf(picture, cell, ground));
            const QRect box = inks.back().box;
            const QRect cellRect(cell * cellWidth, 0, cellWidth, cellHeight);
            // The frame keeps the cell's margin all round.
            QVERIFY2(cellRect.adjusted(margin, margin, -margin, -margin).contains(box),
                     qPrintable(QStringLiteral("cell %1").arg(cell)));
        }
        // Every cell is the same frame but for its scale: the icon shrinks to the seventh
        // and grows back, by steps that mirror each other.
        for (int cell = 1; cell < frames; ++cell) {
            if (cell != 7) {
                QVERIFY2(inks[7].pixels < inks[cell].pixels,
                         qPrintable(QStringLiteral("cell %1").arg(cell)));
                QVERIFY(inks[7].box.width() < inks[cell].box.width());
            }
            if (cell < 7) {
                QVERIFY(inks[cell].pixels < inks[cell - 1].pixels);
                const double mirror = double(inks[cell].pixels) / inks[frames - cell].pixels;
                QVERIFY2(std::abs(mirror - 1) < 0.02, qPrintable(QString::number(mirror)));
            }
        }
        // The smallest frame is 0.62 of the full one in each direction.
        const double across = double(inks[7].box.width()) / inks[0].box.width();
        QVERIFY2(std::abs(across - 0.62) < 0.02, qPrintable(QString::number(across)));
        // Frames are centred in their cells and shrink about the centre: seen from the
        // cell's centre, the smallest frame's edges are those of the full one times 0.62.
        const QPointF centre(cellWidth / 2.0, cellHeight / 2.0);
        const QRectF full = QRectF(inks[0].box).translated(-centre);
        const QRectF small = QRectF(inks[7].box).translated(-7 * cellWidth, 0).translated(-centre);
        for (const auto& [edgeOfSmall, edgeOfFull] :
             {std::pair{small.left(), full.left()}, std::pair{small.right(), full.right()},
              std::pair{small.top(), full.top()}, std::pair{small.bottom(), full.bottom()}}) {
            QVERIFY2(std::abs(edgeOfSmall - edgeOfFull * 0.62) < 3,
                     qPrintable(QStringLiteral("%1 %2").arg(edgeOfSmall).arg(edgeOfFull)));
        }
    }

    void inkIsTheOrangeOfAWarning() {
        const QImage picture = PulseImage::picture(false);
        const QColor middle = picture.pixel(cellWidth / 2 - 20, cellHeight / 2 - 10);
        QVERIFY2(middle.hsvHueF() * 360 > 20 && middle.hsvHueF() * 360 < 45,
                 qPrintable(middle.name()));
    }
};

QTEST_MAIN(PulseImageTest)
#include "PulseImageTest.moc"
