// The beating icon: frames chosen from the steady clock's beat grid, the still icon while
// stopped, and frames drawn once per look.

#include "app/tray/IconBeat.h"

#include "core/icon/BackupPulse.h"

#include <QtTest>
#include <cmath>

using namespace quellin;

namespace {

// The share of an icon's pixels that are painted.
int paintedPixels(const QIcon& icon) {
    // A fixed size and a pixel ratio of 1 make counts from different icons comparable. Any alpha
    // above zero counts, so soft edges count as whole pixels.
    const QImage image = icon.pixmap(QSize(26, 22), 1.0).toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        }
    }
    return count;
}

// The scale is noted at the moment of drawing, as the beat's own value moves on afterwards.
struct Shown {
    QIcon icon;
    double scale;
};

} // namespace

class IconBeatTest : public QObject {
    Q_OBJECT

  private slots:
    void frameFollowsTheBeatGrid_data() {
        QTest::addColumn<int>("step");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<int>("frame");
        // A whole number of periods puts the phase at zero while the clock itself is far from
        // zero.
        const double beat = 1000 * BackupPulse::period; // the start of some beat
        QTest::newRow("start of a beat") << 1 << beat << 0;
        QTest::newRow("inside the first frame") << 1 << beat + 0.06 << 0;
        QTest::newRow("second frame") << 1 << beat + 0.07 << 1;
        QTest::newRow("the smallest moment") << 1 << beat + BackupPulse::momentOfSmallest << 7;
        QTest::newRow("last frame") << 1 << beat + 0.89 << 13;
        // A negative time must still wrap into a beat; a plain remainder would give a negative
        // phase and no valid frame.
        QTest::newRow("before the clock's zero") << 1 << -0.42 << 7;
        // Every other frame: the even ones, each held for two frames' time.
        QTest::newRow("step 2, start of a beat") << 2 << beat << 0;
        QTest::newRow("step 2, second frame") << 2 << beat + 0.07 << 0;
        QTest::newRow("step 2, third frame") << 2 << beat + 0.13 << 2;
        // The smallest moment falls in frame 7, which step 2 rounds down to 6; likewise the last
        // frame, 13, becomes 12.
        QTest::newRow("step 2, the smallest moment")
            << 2 << beat + BackupPulse::momentOfSmallest << 6;
        QTest::newRow("step 2, last frame") << 2 << beat + 0.89 << 12;
    }
    void frameFollowsTheBeatGrid() {
        QFETCH(int, step);
        QFETCH(double, seconds);
        QFETCH(int, frame);
        std::vector<Shown> shown;
        // The callback asks the beat for its scale, so this must be set before the first setLook.
        // An icon drawn from within the constructor would find it null.
        IconBeat* beatPointer = nullptr;
        IconBeat beat(
            [&](const QIcon& icon) {
                shown.push_back({icon, beatPointer->scale()});
            },
            [&] { return seconds; }, step);
        beatPointer = &beat;
        beat.setLook({Level::warn, true});
        QCOMPARE(shown.size(), std::size_t(1));
        QCOMPARE(shown.back().scale, 1.0);

        beat.start();
        QVERIFY(beat.isRunning());
        // No event loop has run, so the second icon comes from start() itself and not from a
        // timer. The clock stands still, so its frame is exactly the row's.
        QCOMPARE(shown.size(), std::size_t(2));
        QCOMPARE(beat.scale(), BackupPulse::scaleOfFrame(frame));
        beat.start(); // already beating: nothing new
        QCOMPARE(shown.size(), std::size_t(2));

        beat.stop();
        QVERIFY(!beat.isRunning());
        QCOMPARE(beat.scale(), 1.0);
        QCOMPARE(shown.size(), std::size_t(3));
        // Stopping brings back the icon as first drawn, not the last frame of the beat.
        QCOMPARE(paintedPixels(shown.back().icon), paintedPixels(shown.front().icon));
    }

    void framesShrinkTheIcon() {
        double seconds = BackupPulse::momentOfSmallest;
        std::vector<QIcon> shown;
        IconBeat beat([&](const QIcon& icon) { shown.push_back(icon); }, [&] { return seconds; });
        beat.setLook({Level::ok, true});
        beat.start();
        // The first icon was drawn by setLook before the start, at full size; the last is the
        // frame drawn by start().
        const int still = paintedPixels(shown.front());
        const int smallest = paintedPixels(shown.back());
        const double ratio = double(smallest) / still;
        // Area goes with the square of the scale, so a ratio between 0.3 and 0.5 means a width of
        // roughly 0.55 to 0.71 of the still icon's. The range leaves room for soft edges.
        QVERIFY2(ratio > 0.3 && ratio < 0.5, qPrintable(QString::number(ratio)));
    }

    void lookChangesRedrawOnlyWhenTheyDiffer() {
        double seconds = 0.2;
        std::vector<QIcon> shown;
        IconBeat beat([&](const QIcon& icon) { shown.push_back(icon); }, [&] { return seconds; });
        beat.setLook({Level::ok, false});
        beat.setLook({Level::ok, false});
        QCOMPARE(shown.size(), std::size_t(1));
        beat.setLook({Level::fail, false});
        QCOMPARE(shown.size(), std::size_t(2));

        // While beating, a new look shows its frame of the moment at once.
        beat.start();
        QCOMPARE(shown.size(), std::size_t(3));
        beat.setLook({Level::warn, true});
        QCOMPARE(shown.size(), std::size_t(4));
        QVERIFY(beat.isRunning());
        // By the rows of the grid test, a frame lasts more than 0.06 and at most 0.065 seconds, so
        // 0.2 seconds lies in frame 3.
        QCOMPARE(beat.scale(), BackupPulse::scaleOfFrame(3));
        // The platform may recolour a mask icon, which would lose this look's own colours.
        QVERIFY(!shown.back().isMask());
    }

    void switchesFramesInStepWithASteadyClock_data() {
        // The fewest different frames that must be seen: 10 of the 14 at step 1, and 5 of the 7
        // even ones at step 2. The slack is for a busy machine.
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("least");
        QTest::newRow("every frame") << 1 << 10;
        QTest::newRow("every other frame") << 2 << 5;
    }
    void switchesFramesInStepWithASteadyClock() {
        QFETCH(int, step);
        QFETCH(int, least);
        struct Switch {
            double at;
            double scale;
        };
        std::vector<Switch> switches;
        IconBeat* beatPointer = nullptr;
        IconBeat beat(
            [&](const QIcon&) {
                // Stamped with the clock the beat itself reads, but slightly after the frame was
                // chosen.
                switches.push_back({IconBeat::steadySeconds(), beatPointer->scale()});
            },
            IconBeat::steadySeconds, step);
        beatPointer = &beat;
        beat.setLook({Level::warn, true});
        // Drops the still icon drawn by setLook, which belongs to no frame of the grid.
        switches.clear();
        beat.start();
        // 30 switches at step 1 or 15 at step 2 are a little over two beats. The macro runs the
        // event loop while it waits, which lets the beat's timer fire.
        QTRY_VERIFY_WITH_TIMEOUT(switches.size() >= std::size_t(30 / step), 20000);
        beat.stop();
        QCOMPARE(switches.back().scale, 1.0); // stopped: the still icon
        switches.pop_back();

        // Every switch shows the frame the grid has at that moment (or had a moment ago);
        // a busy machine may skip frames but never goes back, and over two beats nearly
        // every frame of the step was shown.
        const double length = BackupPulse::period / BackupPulse::frames;
        const auto frameAt = [&](double t) {
            // The remainder keeps a time at the very end of a beat, rounded up to 14, from giving
            // a frame that does not exist.
            const int due = int((t - BackupPulse::startOfBeatAt(t)) / length) % BackupPulse::frames;
            // Rounds down to the frame the step holds: at step 2, frame 5 gives 5 - 1 = 4.
            return due - due % step;
        };
        std::set<int> seen;
        int previous = -1;
        for (const auto& change : switches) {
            const int frame = frameAt(change.at);
            // The stamp may fall just past a frame's edge although the frame was chosen just
            // before it, so the frame of 5 ms earlier is accepted too.
            const int justBefore = frameAt(change.at - 0.005);
            QVERIFY2(change.scale == BackupPulse::scaleOfFrame(frame) ||
                         change.scale == BackupPulse::scaleOfFrame(justBefore),
                     qPrintable(QStringLiteral("%1 at frame %2").arg(change.scale).arg(frame)));
            if (previous >= 0) {
                // The distance forward around the beat, which hides the row's own `step` here.
                // From 13 to 0 it is (0 - 13 + 14) % 14 = 1, while going back from 5 to 4 gives 13
                // and fails the limit of 7.
                const int step = (frame - previous + BackupPulse::frames) % BackupPulse::frames;
                QVERIFY2(step < BackupPulse::frames / 2, qPrintable(QString::number(step)));
            }
            previous = frame;
            seen.insert(frame);
        }
        QVERIFY2(seen.size() >= std::size_t(least), qPrintable(QString::number(seen.size())));
        QVERIFY(
            std::all_of(seen.begin(), seen.end(), [&](int frame) { return frame % step == 0; }));
    }

    void nothingRunsWhileStopped() {
        int shown = 0;
        IconBeat beat([&](const QIcon&) { ++shown; });
        beat.setLook({Level::warn, true});
        beat.start();
        beat.stop();
        const int afterStop = shown;
        // More than four frames' time with the event loop running, so a timer left on would have
        // drawn something.
        QTest::qWait(300);
        QCOMPARE(shown, afterStop);
        beat.stop(); // stopping again shows nothing new
        QCOMPARE(shown, afterStop);
    }
};

// Icons and pixmaps need a GUI application, which this macro creates before the tests run.
QTEST_MAIN(IconBeatTest)
#include "IconBeatTest.moc"
