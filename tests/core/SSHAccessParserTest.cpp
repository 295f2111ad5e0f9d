/*
 * Checks how SSHAccessParser::allowsUser turns the exit status and output of a group lookup into
 * yes, no or unknown. Words it recognises in the output decide first, and the status matters only
 * without them.
 */
#include "core/parsers/SSHAccessParser.h"

#include "tests/support/FixtureFile.h"

#include <gtest/gtest.h>

using namespace quellin;
using quellin::testing::fixture;

// A missing group counts as allowed, whether the output says so or only status 64 does. Capitals
// and surrounding whitespace make no difference, and anything unrecognised gives nullopt, so
// unknown is never reported as a refusal.
TEST(SSHAccessParser, AnswerThenExitStatusThenMissingGroup) {
    struct Case {
        std::string name;
        std::int32_t status;
        std::string output;
        std::optional<bool> expected;
    };
    const std::vector<Case> cases{
        {"member", 0, fixture("dseditgroup-member.txt"), true},
        {"not a member", 0, fixture("dseditgroup-not-member.txt"), false},
        {"group missing", 0, fixture("dseditgroup-group-not-found.txt"), true},
        {"status 64, no text", 64, "", true},
        {"status 1, no text", 1, "", std::nullopt},
        // The words win over the exit status.
        {"no with status 64", 64, "no owner is NOT a member of com.apple.access_ssh\n", false},
        {"yes with status 1", 1, "yes owner is a member of com.apple.access_ssh\n", true},
        {"upper case, blank lines around", 0, "\n\t  YES owner is a member\r\n\n", true},
        {"not found with status 0", 0, "Error: Group not found.\n", true},
        {"unknown text", 67, "Unable to find user nobody\n", std::nullopt},
        {"garbage", 0, "\x01\x02\x03", std::nullopt},
        {"empty, status 0", 0, "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SSHAccessParser::allowsUser(c.status, c.output), c.expected);
    }
}
