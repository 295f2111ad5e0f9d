#include "core/checks/Checks.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

using namespace quellin;

TEST(Checks, Thresholds) {
    EXPECT_EQ(Checks::keyExpiryWarningDays, 14);
    // Decimal gigabytes, not 10 × 2^30.
    EXPECT_EQ(Checks::lowDiskBytes, std::int64_t{10'000'000'000});
}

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
