/*
 * Gives FileVaultParser's two functions recorded and handwritten command output and expects yes,
 * no or nothing. isOn looks for a sentence inside the text, while supportsAuthRestart accepts the
 * text only as one whole word. Output that fits neither answer gives nullopt, so an error is not
 * mistaken for "off".
 */
#include "core/parsers/FileVaultParser.h"

#include "tests/support/FixtureFile.h"

#include <gtest/gtest.h>

using namespace quellin;
using quellin::testing::fixture;

TEST(FileVaultParser, ReadsOnOffOrNothing) {
    struct Case {
        std::string name;
        std::string output;
        std::optional<bool> expected;
    };
    // In the last case the Off line comes first and On still wins, so the order of the lines does
    // not decide. The match is exact in case but indifferent to the line ending.
    const std::vector<Case> cases{
        {"on", fixture("fdesetup-on.txt"), true},
        {"off", fixture("fdesetup-off.txt"), false},
        {"off until the next restart", fixture("fdesetup-deferred.txt"), false},
        {"on while encrypting", fixture("fdesetup-encrypting.txt"), true},
        {"CRLF", "FileVault is On.\r\n", true},
        {"empty", "", std::nullopt},
        {"error text", "Error: unable to read FileVault status (-69808).\n", std::nullopt},
        {"case matters", "filevault is on.\n", std::nullopt},
        {"both: On wins", "FileVault is Off.\nFileVault is On.\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FileVaultParser::isOn(c.output), c.expected);
    }
}

TEST(FileVaultParser, AuthenticatedRestartAnswerIsOneWordInAnyCase) {
    struct Case {
        std::string name;
        std::string output;
        std::optional<bool> expected;
    };
    // Blanks at both ends are removed before a comparison that ignores case: "  TRUE \r\n" becomes
    // "TRUE" and counts as true. Anything left around the word spoils it.
    const std::vector<Case> cases{
        {"true", "true\n", true},
        {"false", "false\n", false},
        {"upper case among blanks", "  TRUE \r\n", true},
        {"mixed case after a tab", "\tFalse", false},
        {"two words", "true false\n", std::nullopt},
        {"a word around the answer", "supported: true\n", std::nullopt},
        {"yes is not true", "yes\n", std::nullopt},
        {"error text", "Error: this command requires root.\n", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FileVaultParser::supportsAuthRestart(c.output), c.expected);
    }
}
