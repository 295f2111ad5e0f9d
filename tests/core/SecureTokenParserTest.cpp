/*
 * Checks how the printed answer about a user's secure token becomes true, false or no answer,
 * using captured outputs and short inline texts.
 */
#include "core/parsers/SecureTokenParser.h"

#include "tests/support/FixtureFile.h"

#include <gtest/gtest.h>

using namespace quellin;
using quellin::testing::fixture;

TEST(SecureTokenParser, EnabledDisabledOrNothing) {
    struct Case {
        std::string name;
        std::string output;
        std::optional<bool> expected;
    };
    const std::vector<Case> cases{
        {"enabled, with time stamp and process", fixture("sysadminctl-token-enabled.txt"), true},
        {"disabled", fixture("sysadminctl-token-disabled.txt"), false},
        {"unknown user", fixture("sysadminctl-unknown-user.txt"), std::nullopt},
        {"CRLF", "Secure token is ENABLED for user owner\r\n", true},
        {"lower case is not the answer", "Secure token is enabled for user owner\n", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Comparing optionals keeps false (disabled) apart from nullopt (no recognisable answer),
        // so an unknown user is not reported as disabled.
        EXPECT_EQ(SecureTokenParser::isEnabled(c.output), c.expected);
    }
}
