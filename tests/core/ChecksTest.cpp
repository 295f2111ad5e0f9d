/*
 * Checks that a result built from a check id gets the group belonging to that id, with the other
 * arguments passed through and the steps left empty. The expected groups are written out, so a
 * wrong mapping cannot confirm itself.
 */
#include "core/checks/Checks.h"

#include <gtest/gtest.h>
#include <vector>

using namespace quellin;

TEST(Checks, ResultTakesTheGroupFromTheCheck) {
    struct Case {
        CheckID id;
        CheckGroup group;
    };
    for (const auto& c : std::vector<Case>{{CheckID::sleep, CheckGroup::now},
                                           {CheckID::door, CheckGroup::now},
                                           {CheckID::rebootLogin, CheckGroup::restart},
                                           {CheckID::tailscaleKey, CheckGroup::away},
                                           {CheckID::disk, CheckGroup::away}}) {
        SCOPED_TRACE(rawValue(c.id));
        const auto made = Checks::result(c.id, Level::warn, "title", "detail", "fix", "url");
        EXPECT_EQ(made,
                  (CheckResult{c.id, c.group, Level::warn, "title", "detail", "fix", "url", {}}));
    }
}
