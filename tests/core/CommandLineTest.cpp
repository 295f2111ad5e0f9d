/*
 * Checks parse(), which turns an argument list into a single Job, and usage(), the help text. A
 * Job is a variant, so comparing two of them compares both the kind of job and its values. Which
 * flag wins depends on a fixed order and not on its place on the command line, and a flag's value
 * is the argument right after it. A wrong call comes back as a UsageError job, so nothing has to
 * be run or caught here.
 */
#include "core/entry/CommandLine.h"

#include <gtest/gtest.h>

using namespace quellin;
using namespace quellin::CommandLine;

namespace {

// Puts a program path in front, because parse() skips the first entry. The rows can then list just
// what a user would type.
Job parseArguments(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "/usr/bin/doravik-check");
    return parse(arguments);
}

} // namespace

// Several rows put the losing flag first, as in "--print-updates --print-menu", so a parser that
// took the first flag on the line would fail them.
TEST(CommandLine, TheFirstFlagInTheFixedOrderDecides) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        Job expected;
    };
    // The value of a losing flag is not reported: "--login-item yes" is a usage error alone but
    // gives PrintJson beside --print-json. Flags match as whole arguments and by case, so
    // "--print-menu=yes" and "--Print-Menu" start the application.
    const std::vector<Case> cases{
        {"nothing", {}, RunApplication{}},
        {"unknown flag", {"--frobnicate"}, RunApplication{}},
        {"menu", {"--print-menu"}, PrintMenu{}},
        {"menu beats updates", {"--print-updates", "--print-menu"}, PrintMenu{}},
        {"safe restart", {"--print-key-deposit", "--print-safe-restart"}, PrintSafeRestart{}},
        {"key deposit", {"--print-key-deposit"}, PrintKeyDeposit{}},
        {"updates", {"--print-updates", "--help"}, PrintUpdates{}},
        {"updates beat json", {"--print-json", "--print-updates"}, PrintUpdates{}},
        {"json beats the pulse", {"--snapshot-pulse", "p.png", "--print-json"}, PrintJson{}},
        {"json beats a usage error", {"--login-item", "yes", "--print-json"}, PrintJson{}},
        {"case matters", {"--Print-Menu"}, RunApplication{}},
        {"whole argument", {"--print-menu=yes"}, RunApplication{}},
        {"place", {"--print-place", "--login-item", "on"}, PrintPlace{}},
        {"help before application", {"--help"}, Help{}},
        {"help before version", {"--version", "--help"}, Help{}},
        {"version", {"--version"}, Version{}},
        {"guide", {"--print-guide"}, PrintGuide{}},
        // Added after the others, so none of them changes its meaning.
        {"every older flag beats the guide", {"--print-guide", "--version"}, Version{}},
        {"the guide beats the application",
         {"--print-guide", "doravikcheck://guide"},
         PrintGuide{}},
        {"login item beats guide",
         {"--snapshot-guide", "x.png", "--login-item"},
         LoginItem{LoginItem::Action::status}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parseArguments(c.arguments), c.expected);
    }
}

TEST(CommandLine, TheProgramPathIsNeverAFlag) {
    // Here --print-menu stands in the place of the program path and is therefore ignored.
    EXPECT_EQ(parse({"--print-menu"}), Job{RunApplication{}});
    // A list without even a program path must be accepted too, and starts the application.
    EXPECT_EQ(parse({}), Job{RunApplication{}});
}

TEST(CommandLine, FileNamesAndTheirErrors) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        Job expected;
    };
    // A following --dark means that the file name is missing, while -out.png with its single dash
    // is taken as a name. The Japanese row shows the order of the SnapshotGuide fields: file,
    // language, sample, dark. An unknown language is dropped without an error, but an unknown
    // sample name is kept. The two missing-name errors carry different numbers, 2 and 64, and must
    // not be merged.
    const std::vector<Case> cases{
        {"pulse", {"--snapshot-pulse", "out.png"}, SnapshotPulse{"out.png", false}},
        {"pulse dark anywhere",
         {"--dark", "--snapshot-pulse", "out.png"},
         SnapshotPulse{"out.png", true}},
        {"pulse without name",
         {"--snapshot-pulse"},
         UsageError{"--snapshot-pulse needs a file name\n", 2}},
        {"pulse followed by a flag",
         {"--snapshot-pulse", "--dark"},
         UsageError{"--snapshot-pulse needs a file name\n", 2}},
        {"guide without name",
         {"--snapshot-guide"},
         UsageError{"--snapshot-guide needs a file name\n", 64}},
        {"guide followed by dark",
         {"--snapshot-guide", "--dark"},
         UsageError{"--snapshot-guide needs a file name\n", 64}},
        {"guide plain",
         {"--snapshot-guide", "g.png"},
         SnapshotGuide{"g.png", std::nullopt, std::nullopt, false}},
        {"guide in Japanese from a sample, dark",
         {"--sample", "ready", "--snapshot-guide", "g.png", "--lang", "ja", "--dark"},
         SnapshotGuide{"g.png", Lang::ja, "ready", true}},
        {"unknown language falls back",
         {"--snapshot-guide", "g.png", "--lang", "fr"},
         SnapshotGuide{"g.png", std::nullopt, std::nullopt, false}},
        {"language is case-sensitive",
         {"--snapshot-guide", "g.png", "--lang", "EN"},
         SnapshotGuide{"g.png", std::nullopt, std::nullopt, false}},
        {"sample name kept for checking later",
         {"--snapshot-guide", "g.png", "--sample", "nope"},
         SnapshotGuide{"g.png", std::nullopt, "nope", false}},
        {"sample without a name",
         {"--snapshot-guide", "g.png", "--sample"},
         SnapshotGuide{"g.png", std::nullopt, std::nullopt, false}},
        {"first occurrence gives the value",
         {"--snapshot-guide", "a.png", "--snapshot-guide", "b.png"},
         SnapshotGuide{"a.png", std::nullopt, std::nullopt, false}},
        {"a dash name is a file",
         {"--snapshot-guide", "-out.png"},
         SnapshotGuide{"-out.png", std::nullopt, std::nullopt, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parseArguments(c.arguments), c.expected);
    }
}

TEST(CommandLine, ShowPulseSecondsAreReadAndClamped) {
    struct Case {
        std::vector<std::string> arguments;
        double seconds;
    };
    // The whole argument has to be a number, so "12abc" and " 5" give the default of 20. Numbers
    // are then held between 1 and 600: 0 and -3 become 1, 9999 and inf become 600. nan has no
    // place in that range and gives 20.
    const std::vector<Case> cases{
        {{"--show-pulse"}, 20},
        {{"--show-pulse", "abc"}, 20},
        {{"--show-pulse", "0"}, 1},
        {{"--show-pulse", "9999"}, 600},
        {{"--show-pulse", "2.5"}, 2.5},
        {{"--show-pulse", "-3"}, 1},
        {{"--show-pulse", "12abc"}, 20},
        {{"--show-pulse", " 5"}, 20},
        {{"--show-pulse", "nan"}, 20},
        {{"--show-pulse", "inf"}, 600},
        {{"--show-pulse", "--only-in-use"}, 20},
    };
    for (const auto& c : cases) {
        // back() needs at least one argument, so a row must not be empty.
        SCOPED_TRACE(c.arguments.back());
        const auto job = parseArguments(c.arguments);
        // Must stop the test on another kind of job, since std::get would throw.
        ASSERT_TRUE(std::holds_alternative<ShowPulse>(job));
        EXPECT_DOUBLE_EQ(std::get<ShowPulse>(job).seconds, c.seconds);
    }
    // The loop compares only the seconds; this checks that --only-in-use is noticed after a value.
    EXPECT_EQ(parseArguments({"--show-pulse", "5", "--only-in-use"}), Job(ShowPulse{5, true}));
}

TEST(CommandLine, LoginItemAndMoveGuidanceValues) {
    struct Case {
        std::vector<std::string> arguments;
        Job expected;
    };
    // A missing login-item value means status, but an unknown one is an error, even "ON".
    // --show-move-guidance is more lenient: anything but the exact "elsewhere" counts as false.
    const std::vector<Case> cases{
        {{"--login-item"}, LoginItem{LoginItem::Action::status}},
        {{"--login-item", "status"}, LoginItem{LoginItem::Action::status}},
        {{"--login-item", "on"}, LoginItem{LoginItem::Action::on}},
        {{"--login-item", "off"}, LoginItem{LoginItem::Action::off}},
        {{"--login-item", "yes"}, UsageError{"--login-item needs on, off or status\n", 64}},
        {{"--login-item", "ON"}, UsageError{"--login-item needs on, off or status\n", 64}},
        {{"--show-move-guidance"}, ShowMoveGuidance{false}},
        {{"--show-move-guidance", "elsewhere"}, ShowMoveGuidance{true}},
        {{"--show-move-guidance", "Elsewhere"}, ShowMoveGuidance{false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        EXPECT_EQ(parseArguments(c.arguments), c.expected);
    }
}

TEST(CommandLine, UsageNamesEveryFlag) {
    const auto text = usage();
    // Kept by hand, so a new flag has to be added here to be checked. The last entry is not a
    // flag, but the text must name it too.
    for (const char* flag :
         {"--print-menu", "--print-safe-restart", "--print-key-deposit", "--print-updates",
          "--print-json", "--snapshot-pulse", "--show-pulse", "--print-place",
          "--show-move-guidance", "--login-item", "--snapshot-guide", "--help", "--version",
          "--print-guide", "QUELLIN_SYSTEM_ROOT"}) {
        EXPECT_NE(text.find(flag), std::string::npos) << flag;
    }
    // The usage errors end with a line break as well, so both kinds of text can be printed as they
    // are.
    EXPECT_EQ(text.back(), '\n');
}
