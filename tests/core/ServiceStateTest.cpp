#include "core/parsers/ServiceState.h"

#include <gtest/gtest.h>
#include <vector>

using namespace quellin;

TEST(ServiceState, LaunchdStatusOrListeningPort) {
    struct Case {
        std::optional<std::int32_t> status;
        bool listening;
        bool expected;
    };
    const std::vector<Case> cases{
        {113, false, false}, // launchd does not know the service
        {113, true, true},   // but something listens on its port
        {0, false, true},
        {0, true, true},
        {std::nullopt, true, true}, // launchctl gave nothing: the port decides
        {std::nullopt, false, false},
        {-1, false, false},
        {INT32_MIN, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status ? std::to_string(*c.status) : "absent");
        SCOPED_TRACE(c.listening);
        EXPECT_EQ(ServiceState::isOn(c.status, c.listening), c.expected);
    }
}
