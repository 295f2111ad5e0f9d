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
