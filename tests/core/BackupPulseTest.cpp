/*
 * Checks the timing and size of a pulse that shrinks to 0.62 and grows back once per beat. A beat
 * is sampled as frames for drawing, and clock times are mapped onto the same beat, so frame
 * numbers, phases and waits must agree. The remaining tests cover when the pulse runs and the
 * texts made for it.
 */
#include "core/icon/BackupPulse.h"

#include <gtest/gtest.h>

using namespace quellin;

namespace {

constexpr double tolerance = 1e-12;

// A list with one backup result, the smallest input that turns the pulse on.
std::vector<CheckResult> backup() {
    CheckResult check;
    check.id = CheckID::backupRunning;
    check.group = groupOf(check.id);
    check.level = Level::info;
    return {check};
}

} // namespace

TEST(BackupPulse, SmallestMomentIsTheMiddleOfFrameSeven) {
    // Frame 7 lasts from 7/14 to 8/14 of the period, so its middle is 0.9 * 7.5 / 14 = 0.48214 s
    // into the beat, not the beat's exact half at 0.45 s.
    EXPECT_NEAR(BackupPulse::momentOfSmallest, BackupPulse::period * 7.5 / BackupPulse::frames,
                tolerance);
}

TEST(BackupPulse, ScaleFollowsTheBeat) {
    struct Case {
        const char* name;
        double phase;
        double scale;
    };
    // Phases count whole beats, so only the fraction matters: -0.25 acts as 0.75, and 1000.5 as
    // 0.5.
    const std::vector<Case> cases{
        {"start of a beat", 0, 1.0},
        {"a quarter", 0.25, 0.81},
        {"half-way", 0.5, 0.62},
        {"three quarters", 0.75, 0.81},
        {"the next beat", 1.0, 1.0},
        {"a negative phase wraps", -0.25, 0.81},
        {"many beats later", 1000.5, 0.62},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(BackupPulse::scaleAtPhase(c.phase), c.scale, 1e-9);
    }
    EXPECT_NEAR(BackupPulse::scaleOfFrame(0), 1.0, tolerance);
    EXPECT_NEAR(BackupPulse::scaleOfFrame(7), 0.62, tolerance);
    EXPECT_NEAR(BackupPulse::scaleOfFrame(14), 1.0, tolerance);
    // Frame 7 must be the single smallest, and full size belongs to frame 0 alone until the next
    // beat begins at 14.
    for (int frame = 1; frame < BackupPulse::frames; ++frame) {
        SCOPED_TRACE(frame);
        if (frame != 7) {
            EXPECT_GT(BackupPulse::scaleOfFrame(frame), BackupPulse::scaleOfFrame(7));
        }
        EXPECT_LT(BackupPulse::scaleOfFrame(frame), 1.0);
    }
}

TEST(BackupPulse, BeatsAlignToWholePeriods) {
    struct Case {
        const char* name;
        double t;
        double start;
        double untilSmallest;
    };
    // With a period of 0.9, t = 0.5 is already past 0.48214, so the wait runs into the next beat:
    // 0.9 + 0.48214 - 0.5 = 0.88214. Negative times round down to the earlier beat: -0.1 belongs
    // to the one starting at -0.9.
    const std::vector<Case> cases{
        {"the clock's zero", 0, 0, 0.48214285714285715},
        {"before the smallest moment", 0.4, 0, 0.08214285714285715},
        {"just past it, so a whole period more", 0.5, 0, 0.8821428571428571},
        {"the next beat", 1.0, 0.9, 0.38214285714285715},
        {"a steady clock after days up", 345678.9, 345678.3, 0.7821428571428571},
        {"before the clock's zero", -0.1, -0.9, 0.5821428571428571},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(BackupPulse::startOfBeatAt(c.t), c.start, 1e-9);
        EXPECT_NEAR(BackupPulse::untilSmallest(c.t), c.untilSmallest, 1e-9);
    }
    // The step does not divide the period evenly, so the samples fall on many different phases.
    // Waiting as told must land on a smallest moment, less than one period ahead.
    for (double t = -3; t < 3; t += 0.0137) {
        const double wait = BackupPulse::untilSmallest(t);
        ASSERT_GE(wait, 0) << t;
        ASSERT_LT(wait, BackupPulse::period) << t;
        ASSERT_NEAR(BackupPulse::startOfBeatAt(t + wait) + BackupPulse::momentOfSmallest, t + wait,
                    1e-9)
            << t;
    }
}

TEST(BackupPulse, OnWhileABackupRunsUnlessMotionIsReduced) {
    EXPECT_TRUE(BackupPulse::isOn(backup(), false));
    EXPECT_FALSE(BackupPulse::isOn(backup(), true));
    EXPECT_FALSE(BackupPulse::isOn({}, false));
    EXPECT_FALSE(BackupPulse::isOn({}, true));
}

TEST(BackupPulse, SpokenSentence) {
    EXPECT_EQ(BackupPulse::spoken(Lang::en), "Time Machine is backing up. Do not restart now.");
    EXPECT_EQ(BackupPulse::spoken(Lang::ja),
              "Time Machine がバックアップ中です。いまは再起動しないでください。");
}

TEST(BackupPulse, ScaleTextHasTwoDecimalsAndAPoint) {
    EXPECT_EQ(BackupPulse::scaleText(0.62), "0.62");
    EXPECT_EQ(BackupPulse::scaleText(1), "1.00");
    EXPECT_EQ(BackupPulse::scaleText(0.8149), "0.81");
    EXPECT_EQ(BackupPulse::scaleText(0.815), "0.81"); // 0.815 is stored a little below
}
