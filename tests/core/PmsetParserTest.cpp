/*
 * Checks how the text of pmset is split into sections of settings, and the short answers drawn
 * from such text: the settings on mains power, whether there is a battery, and whether sleep is
 * disabled. The first test fixes the line rules with small inputs, and the second applies all but
 * one of the functions to captured outputs. The rest cover the choice of section, the conversion
 * to numbers and the flags. Missing data is kept apart from a value of zero or false throughout.
 */
#include "core/parsers/PmsetParser.h"

#include "tests/support/FixtureFile.h"

#include <gtest/gtest.h>

using namespace quellin;
using quellin::testing::fixture;

namespace {
using Settings = PmsetParser::Settings;
using Sections = PmsetParser::Sections;
} // namespace

TEST(PmsetParser, SectionsFollowHeadingsAndDropNotes) {
    struct Case {
        const char* name;
        std::string_view output;
        Sections expected;
    };
    // A line that ends in a colon opens a section; in other lines the last token is the value and
    // everything before it the name, as in "Sleep On Power Button 1". The note in parentheses is
    // cut first: otherwise the value of "sleep 10 (... powerd)" would be "powerd)", and "AC Power:
    // (on battery)" would not count as a heading. Lines with a single token and lines before the
    // first heading are dropped, and a repeated heading continues its section instead of clearing
    // it.
    const std::vector<Case> cases{
        {"note in parentheses",
         "AC Power:\n sleep 10 (sleep prevented by backupd, powerd)\n",
         {{"AC Power", {{"sleep", "10"}}}}},
        {"name with inner spaces",
         "AC Power:\n sleep 1 (sleep prevented by sharingd)\n Sleep On Power Button 1\n",
         {{"AC Power", {{"sleep", "1"}, {"Sleep On Power Button", "1"}}}}},
        {"lines before the first heading", "womp 1\nAC Power:\n", {{"AC Power", {}}}},
        {"one-token line", "AC Power:\n hibernatefile\n", {{"AC Power", {}}}},
        {"repeated heading adds to its section",
         "AC Power:\n sleep 1\nBattery Power:\nAC Power:\n womp 1\n",
         {{"AC Power", {{"sleep", "1"}, {"womp", "1"}}}, {"Battery Power", {}}}},
        {"later value replaces earlier",
         "AC Power:\n sleep 1\n sleep 5\n",
         {{"AC Power", {{"sleep", "5"}}}}},
        {"tabs and blank lines",
         "System-wide power settings:\n\n SleepDisabled\t\t1\n  \t\n",
         {{"System-wide power settings", {{"SleepDisabled", "1"}}}}},
        {"heading name keeps inner text untrimmed",
         "Odd heading :\n x 1\n",
         {{"Odd heading ", {{"x", "1"}}}}},
        {"a heading made only by the cut",
         "AC Power: (on battery)\n sleep 1\n",
         {{"AC Power", {{"sleep", "1"}}}}},
        {"a line that is only a note", "AC Power:\n (nothing here)\n", {{"AC Power", {}}}},
        {"empty", "", {}},
        {"garbage", "\x01\x02 garbage without structure\n%%%\n", {}},
        // Line breaks are not whitespace here: a heading ending in "\r" is no heading.
        {"CRLF", "AC Power:\r\n sleep 1\r\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PmsetParser::sections(c.output), c.expected);
    }
}

TEST(PmsetParser, ReadsCapturedOutputs) {
    const auto notebook = fixture("pmset-custom-notebook.txt");
    const auto sections = PmsetParser::sections(notebook);
    // Two sections and no more, so no other line of the capture was taken for a heading.
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections.at("Battery Power").at("sleep"), "1");
    EXPECT_EQ(sections.at("Battery Power").at("hibernatefile"), "/var/vm/sleepimage");
    EXPECT_EQ(sections.at("AC Power").at("sleep"), "0");
    EXPECT_EQ(sections.at("AC Power").at("Sleep On Power Button"), "1");
    EXPECT_TRUE(PmsetParser::hasBattery(notebook));
    // Compares an optional with a plain value, which also fails when the optional is empty.
    EXPECT_EQ(PmsetParser::acSettings(notebook), sections.at("AC Power"));

    const auto desktop = fixture("pmset-custom-desktop.txt");
    EXPECT_FALSE(PmsetParser::hasBattery(desktop));
    const auto ac = PmsetParser::acSettings(desktop);
    // Needed before the value is dereferenced below.
    ASSERT_TRUE(ac);
    EXPECT_EQ(ac->at("autorestart"), "1");
    EXPECT_EQ(ac->at("sleep"), "1");

    const auto live = fixture("pmset-g-sleep-disabled.txt");
    EXPECT_TRUE(PmsetParser::sleepDisabled(live));
    EXPECT_FALSE(PmsetParser::sleepDisabled(notebook));
    EXPECT_EQ(PmsetParser::sections(live).at("Currently in use").at("displaysleep"), "10");

    // A keep-awake tool: sleep disabled system-wide while the idle setting still says 1.
    const auto keptAwake = fixture("pmset-g-keep-awake.txt");
    EXPECT_TRUE(PmsetParser::sleepDisabled(keptAwake));
    EXPECT_EQ(PmsetParser::sections(keptAwake).at("Currently in use").at("sleep"), "1");
}

TEST(PmsetParser, AcSettingsPrefersACPowerThenCurrentlyInUse) {
    struct Case {
        const char* name;
        std::string_view output;
        std::optional<Settings> expected;
    };
    // "AC Power" wins even when it comes second in the text. It also wins when it is empty: the
    // result is then an empty set of settings and not the 5 from "Currently in use". No value at
    // all means that neither heading was found.
    const std::vector<Case> cases{
        {"both headings", "Currently in use:\n sleep 5\nAC Power:\n sleep 0\n",
         Settings{{"sleep", "0"}}},
        {"only currently in use", "Currently in use:\n sleep 5\n", Settings{{"sleep", "5"}}},
        {"empty AC Power section still counts", "AC Power:\nCurrently in use:\n sleep 5\n",
         Settings{}},
        {"only battery", "Battery Power:\n sleep 1\n", std::nullopt},
        {"no heading at all", " sleep 1\n womp 1\n", std::nullopt},
        {"empty", "", std::nullopt},
        {"heading is case-sensitive", "ac power:\n sleep 1\n", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PmsetParser::acSettings(c.output), c.expected);
    }
}

TEST(PmsetParser, MainsPowerReadsMinutesAndSwitches) {
    using PmsetParser::MainsPower;
    struct Case {
        const char* name;
        std::string_view output;
        std::optional<MainsPower> expected;
    };
    // The fields are the sleep minutes, then the two restart switches. A setting that is absent or
    // unreadable leaves its own field empty without spoiling the others: 2147483648 is one more
    // than a 32-bit int holds, yet a result still comes back. A switch is on only for "1", so "2"
    // reads as false. A section with no settings gives no result here, while acSettings returns an
    // empty set for it.
    const std::vector<Case> cases{
        {"all three", "AC Power:\n sleep 10\n autorestart 1\n autorestartatconnect 0\n",
         MainsPower{10, true, false}},
        {"never sleeps", "AC Power:\n sleep 0\n", MainsPower{0, std::nullopt, std::nullopt}},
        {"signed minutes", "AC Power:\n sleep -1\n", MainsPower{-1, std::nullopt, std::nullopt}},
        {"plus sign", "AC Power:\n sleep +5\n", MainsPower{5, std::nullopt, std::nullopt}},
        {"beyond an int", "AC Power:\n sleep 2147483648\n",
         MainsPower{std::nullopt, std::nullopt, std::nullopt}},
        {"not a number", "AC Power:\n sleep never\n autorestart 2\n",
         MainsPower{std::nullopt, false, std::nullopt}},
        {"empty mains section", "AC Power:\nBattery Power:\n sleep 1\n", std::nullopt},
        {"no mains section", "Battery Power:\n sleep 1\n", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PmsetParser::mainsPower(c.output), c.expected);
    }
}

TEST(PmsetParser, BatteryAndSleepDisabledFlags) {
    struct Case {
        std::string_view output;
        bool battery;
        bool sleepDisabled;
    };
    // The battery flag needs only the heading, even with nothing under it, but the colon is
    // required. SleepDisabled counts under different headings, though not before the first one.
    // Its value is compared as text, so "01" is not "1", and a note behind the value does not
    // disturb it.
    const std::vector<Case> cases{
        {"Battery Power:\n", true, false},
        {"AC Power:\n sleep 1\n", false, false},
        {"System-wide power settings:\n SleepDisabled 1\n", false, true},
        {"System-wide power settings:\n SleepDisabled 0\n", false, false},
        {"System-wide power settings:\n SleepDisabled 01\n", false, false},
        {"System-wide power settings:\n SleepDisabled 1 (set by caffeinate)\n", false, true},
        {"Currently in use:\n sleep 1\nBattery Power:\n SleepDisabled 1\n", true, true},
        {" SleepDisabled 1\n", false, false}, // before any heading
        {"System-wide power settings:\r\n SleepDisabled 1\r\n", false, false},
        {"Battery Power", false, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        // These cases have no name, so the input itself labels a failure.
        SCOPED_TRACE(c.output);
        EXPECT_EQ(PmsetParser::hasBattery(c.output), c.battery);
        EXPECT_EQ(PmsetParser::sleepDisabled(c.output), c.sleepDisabled);
    }
}
