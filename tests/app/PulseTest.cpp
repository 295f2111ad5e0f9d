// When the status icon beats, against fakes of the clock, the status item and the log.

#include "app/shell/Pulse.h"

#include "core/icon/BackupPulse.h"
#include "tests/app/fakes/FakeStatusItem.h"
#include "tests/support/desktop/FakeClock.h"
#include "tests/support/desktop/RecordingLog.h"

#include <QtTest>

using namespace quellin;
using namespace quellin::testing;

namespace {

// The clock every pulse test runs on; it starts partway into a beat.
FakeClock pulseClock() {
    // The clock is built directly in the place of the caller's variable, so returning it makes no
    // copy that others could be left pointing to.
    return FakeClock(timeFromUnixSeconds(1'800'001'000.3), 1000.3);
}

// The line is compared as a whole, so any change to its wording or to the rounding of the scale
// must be made here as well.
const std::string beatingLine =
    "pulse: beating, scale now 0.62, copies on other displays 0, of which beating 0";

CheckResult backupRunning() {
    CheckResult result;
    result.id = CheckID::backupRunning;
    result.group = groupOf(result.id);
    result.level = Level::info;
    return result;
}

// The order of the members matters: the clock comes first because the others are built on it, and
// the pulse last so that it is destroyed before the clock, item and log it was given.
struct Rig {
    FakeClock clock = pulseClock();
    FakeStatusItem item{clock};
    RecordingLog log{clock};
    Pulse pulse{clock, item, log};
};

} // namespace

// Time moves only when a test advances the fake clock, so the moments at which lines are logged
// can be checked without waiting.
class PulseTest : public QObject {
    Q_OBJECT

  private slots:
    void beatsWhileABackupRunsUnlessMotionIsReduced_data() {
        QTest::addColumn<bool>("backup");
        QTest::addColumn<bool>("reduceMotion");
        QTest::addColumn<bool>("beating");
        QTest::newRow("backup") << true << false << true;
        QTest::newRow("backup, less motion") << true << true << false;
        QTest::newRow("no backup") << false << false << false;
        QTest::newRow("no backup, less motion") << false << true << false;
    }
    void beatsWhileABackupRunsUnlessMotionIsReduced() {
        QFETCH(bool, backup);
        QFETCH(bool, reduceMotion);
        QFETCH(bool, beating);
        Rig rig;
        std::vector<CheckResult> results;
        if (backup) {
            results.push_back(backupRunning());
        }
        // The choice itself is made by BackupPulse::isOn(); the pulse is only told yes or no.
        rig.pulse.setBeat(BackupPulse::isOn(results, reduceMotion));
        QCOMPARE(rig.item.beating, beating);
        // A resting icon must leave no timer behind, and a beating one needs exactly one.
        QCOMPARE(rig.clock.runningTimers(), std::size_t(beating ? 1 : 0));
        rig.clock.advance(1);
        const std::vector<std::string> expected =
            beating ? std::vector<std::string>{"pulse: on", beatingLine}
                    : std::vector<std::string>{};
        QCOMPARE(rig.log.texts(), expected);
        for (const auto& line : rig.log.lines) {
            QCOMPARE(line.category, std::string("updates"));
        }
    }

    // The first call says "off" to a pulse that was never on, so it must not log. After that only
    // the first of several equal calls counts, which gives one "on" and one "off".
    void logsOnlyChanges() {
        Rig rig;
        rig.pulse.setBeat(false);
        rig.pulse.setBeat(true);
        rig.pulse.setBeat(true);
        rig.clock.advance(1);
        rig.pulse.setBeat(true);
        rig.pulse.setBeat(false);
        rig.pulse.setBeat(false);
        QCOMPARE(rig.log.texts(),
                 (std::vector<std::string>{"pulse: on", beatingLine, "pulse: off"}));
        QVERIFY(!rig.item.beating);
        QCOMPARE(rig.clock.runningTimers(), std::size_t(0));
    }

    // Wherever in a beat the start falls, one full period passes the smallest moment once, so
    // there are two lines: "on" at index 0 and the scale at index 1. The moment is measured from
    // the beat's start on the common grid, not from setBeat().
    void logsTheScaleAtTheSmallestMoment() {
        Rig rig;
        rig.pulse.setBeat(true);
        const double started = rig.clock.monotonicSeconds();
        rig.clock.advance(BackupPulse::period);
        QCOMPARE(rig.log.lines.size(), std::size_t(2));
        const auto& line = rig.log.lines[1];
        QCOMPARE(line.text, beatingLine);
        const double at = line.at.value();
        QVERIFY(at > started && at < started + BackupPulse::period);
        const double intoBeat = at - BackupPulse::startOfBeatAt(at);
        QVERIFY2(std::abs(intoBeat - BackupPulse::momentOfSmallest) < 1e-6,
                 qPrintable(QString::number(intoBeat)));
    }

    void repeatedSyncsNeitherRestartNorRelog() {
        Rig rig;
        rig.pulse.setBeat(true);
        // The keeper looks again every 3 seconds; updates and the menu add their own.
        for (int minute = 0; minute < 3; ++minute) {
            rig.clock.advance(20);
            rig.pulse.setBeat(true);
            rig.pulse.setMenuOpen(false);
        }
        QCOMPARE(rig.log.texts(), (std::vector<std::string>{"pulse: on", beatingLine}));
        // The test itself calls the pulse only 7 times (1 + 3 × 2), so more than 20 calls to the
        // item over these 60 seconds show that the pulse's own timer keeps telling it. None of
        // them may say false, as that would interrupt the beat.
        QVERIFY(rig.item.beatingCalls.size() > 20);
        QVERIFY(std::all_of(rig.item.beatingCalls.begin(), rig.item.beatingCalls.end(),
                            [](bool beating) { return beating; }));
        QCOMPARE(rig.clock.runningTimers(), std::size_t(1));
    }

    // A pause stops the timer but is no change of the beat: the log gets neither an "off" nor a
    // second "on", only the scale line again after the menu has closed.
    void pausesWhileTheMenuIsOpen() {
        Rig rig;
        rig.pulse.setBeat(true);
        rig.clock.advance(2);
        rig.pulse.setMenuOpen(true);
        QVERIFY(!rig.item.beating);
        QCOMPARE(rig.clock.runningTimers(), std::size_t(0));
        rig.clock.advance(10);
        QVERIFY(!rig.item.beating);

        // Closed again, it beats on and tells once more, at a smallest moment of the grid.
        rig.pulse.setMenuOpen(false);
        QVERIFY(rig.item.beating);
        QCOMPARE(rig.clock.runningTimers(), std::size_t(1));
        rig.clock.advance(1);
        QCOMPARE(rig.log.texts(),
                 (std::vector<std::string>{"pulse: on", beatingLine, beatingLine}));
        const double at = rig.log.lines.back().at.value();
        QVERIFY(std::abs(at - BackupPulse::startOfBeatAt(at) - BackupPulse::momentOfSmallest) <
                1e-6);
    }

    // The line waits for the smallest moment, which 0.05 seconds do not reach. Opening the menu or
    // switching off has to drop the waiting line, or it would be logged while the icon rests, or
    // twice after a quick pause and resume.
    void noLineForABeatPausedBeforeItsMoment() {
        Rig rig;
        rig.pulse.setBeat(true);
        rig.clock.advance(0.05);
        rig.pulse.setMenuOpen(true);
        rig.clock.advance(1);
        QCOMPARE(rig.log.texts(), (std::vector<std::string>{"pulse: on"}));

        // Paused and resumed within one beat: one line, not two.
        rig.pulse.setMenuOpen(false);
        rig.clock.advance(0.05);
        rig.pulse.setMenuOpen(true);
        rig.pulse.setMenuOpen(false);
        rig.clock.advance(1);
        QCOMPARE(rig.log.texts(), (std::vector<std::string>{"pulse: on", beatingLine}));

        // Switched off before the moment: no line.
        rig.pulse.setBeat(false);
        rig.pulse.setBeat(true);
        rig.clock.advance(0.01);
        rig.pulse.setBeat(false);
        rig.clock.advance(1);
        QCOMPARE(rig.log.texts(), (std::vector<std::string>{"pulse: on", beatingLine, "pulse: off",
                                                            "pulse: on", "pulse: off"}));
    }

    // The parts are set up one by one, without the Rig, because the pulse has to go while the
    // clock and the log live on.
    void tasksOutliveAPulseHarmlessly() {
        FakeClock clock = pulseClock();
        FakeStatusItem item{clock};
        RecordingLog log{clock};
        auto pulse = std::make_unique<Pulse>(clock, item, log);
        pulse->setBeat(true);
        pulse.reset();
        QCOMPARE(clock.runningTimers(), std::size_t(0));
        // Anything still waiting on the clock would come due in these 5 seconds and reach a pulse
        // that is gone. The log must therefore stay at its single line.
        clock.advance(5);
        QCOMPARE(log.texts(), (std::vector<std::string>{"pulse: on"}));
    }
};

QTEST_MAIN(PulseTest)
#include "PulseTest.moc"
