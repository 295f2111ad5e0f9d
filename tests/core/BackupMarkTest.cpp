/*
 * Checks the geometry that places a small mark at the upper right of a house, and the rule that
 * turns the mark on. Layouts are computed from the two sizes alone, so the tests compare plain
 * numbers and draw nothing. The on/off rule is fed hand-made check results, whose group is derived
 * from their id.
 */
#include "core/icon/BackupMark.h"

#include <gtest/gtest.h>

using namespace quellin;

namespace {

CheckResult result(CheckID id, Level level) {
    CheckResult check;
    check.id = id;
    check.group = groupOf(id);
    check.level = level;
    return check;
}

} // namespace

TEST(BackupMark, LayoutOfTheHouseAndMarkWeDraw) {
    // The house is centred: (22 - 15) / 2 = 3.5 down. The mark's right edge is 25.5, 4 past the
    // house's 21.5. The cut is 11 + 0.5 = 11.5 square, so it starts slightly above the canvas at
    // -0.25.
    const auto layout = BackupMark::layout({17, 15}, {11, 10});
    const BackupMark::Layout expected{
        {26, 22}, {4.5, 3.5, 17, 15}, {14.5, 0.5, 11, 10}, {14.25, -0.25, 11.5, 11.5}};
    EXPECT_EQ(layout, expected);
}

TEST(BackupMark, CanvasGrowsOnlyPastTheSmallestHeight) {
    struct Case {
        const char* name;
        BackupMark::Size house;
        BackupMark::Size canvas;
    };
    // The heights follow house + 6, rounded up, but at least 22: 17.5 gives 23.5, so 24, while 8
    // gives 14 and stays at 22. The widths follow house + 9 with no such minimum: 17.2 gives 27.
    const std::vector<Case> cases{
        {"16 points high fits 22", {17, 16}, {26, 22}},
        {"17 points high needs 23", {17, 17}, {26, 23}},
        {"fractions round up", {17.2, 17.5}, {27, 24}},
        {"a small house keeps 22", {10, 8}, {19, 22}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto layout = BackupMark::layout(c.house, {11, 10});
        EXPECT_EQ(layout.canvas, c.canvas);
        // The house stays centred without rounding, and the mark keeps to its corner.
        EXPECT_DOUBLE_EQ(layout.house.x * 2 + c.house.width, c.canvas.width);
        EXPECT_DOUBLE_EQ(layout.house.y * 2 + c.house.height, c.canvas.height);
        EXPECT_DOUBLE_EQ(layout.mark.x + 11, layout.house.x + c.house.width + BackupMark::reach);
        EXPECT_DOUBLE_EQ(layout.mark.y, layout.house.y - BackupMark::drop);
    }
}

TEST(BackupMark, CutIsCentredOnTheMarkAndSizedByItsLongerSide) {
    const auto tall = BackupMark::layout({17, 15}, {8, 12});
    EXPECT_DOUBLE_EQ(tall.cut.width, 12.5);
    EXPECT_DOUBLE_EQ(tall.cut.height, 12.5);
    EXPECT_DOUBLE_EQ(tall.cut.x + tall.cut.width / 2, tall.mark.x + 4);
    EXPECT_DOUBLE_EQ(tall.cut.y + tall.cut.height / 2, tall.mark.y + 6);
}

TEST(BackupMark, IsOnWheneverABackupResultIsPresent) {
    struct Case {
        const char* name;
        std::vector<CheckResult> results;
        bool on;
    };
    // Neither the level nor the position of the backup result matters, only its id.
    const std::vector<Case> cases{
        {"no results", {}, false},
        {"only a backup, at info", {result(CheckID::backupRunning, Level::info)}, true},
        {"a backup among others",
         {result(CheckID::sleep, Level::ok), result(CheckID::backupRunning, Level::warn),
          result(CheckID::disk, Level::fail)},
         true},
        {"other checks only",
         {result(CheckID::sleep, Level::warn), result(CheckID::osUpdate, Level::info)},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BackupMark::isOn(c.results), c.on);
    }
}
