#include "core/base/Time.h"

#include <gtest/gtest.h>
#include <limits>

using namespace quellin;

TEST(Time, Rfc3339RoundTripKeepsSubSeconds) {
    for (const double seconds :
         {0.0, 1'765'000'000.0, 1'765'000'000.25, 1'765'000'000.000001, -86'400.5}) {
        SCOPED_TRACE(seconds);
        const auto time = timeFromUnixSeconds(seconds);
        EXPECT_EQ(parseRfc3339(rfc3339(time)), time);
    }
    EXPECT_EQ(rfc3339(timeFromUnixSeconds(1'765'000'000)), "2025-12-06T05:46:40Z");
}

TEST(Time, Rfc3339ReadsOffsetsAndRejectsGarbage) {
    const auto utc = timeFromUnixSeconds(1'765'000'000);
    EXPECT_EQ(parseRfc3339("2025-12-06T14:46:40+09:00"), utc);
    EXPECT_EQ(parseRfc3339("2025-12-06T00:46:40-05:00"), utc);
    EXPECT_EQ(parseRfc3339("2025-12-06T05:46:40.123456789Z"),
              utc + std::chrono::nanoseconds(123456789));
    for (const char* bad :
         {"", "2025-12-06", "2025-12-06T05:46:40", "2025-13-06T05:46:40Z", "2025-02-30T05:46:40Z",
          "2025-12-06T05:46:40.Z", "2025-12-06T05:46:40Zjunk", "0001-01-01T00:00:00+9:00",
          "0001-01-01T00:00:00Z", "9999-12-31T23:59:59Z"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(parseRfc3339(bad), std::nullopt);
    }
}

TEST(Time, SecondsArithmetic) {
    const auto a = timeFromUnixSeconds(100);
    EXPECT_DOUBLE_EQ(secondsBetween(a, addSeconds(a, 1.5)), 1.5);
    EXPECT_DOUBLE_EQ(secondsBetween(addSeconds(a, 2), a), -2);
    EXPECT_DOUBLE_EQ(unixSeconds(a), 100);
}

TEST(Time, FromUnixSecondsSaturatesInsteadOfOverflowing) {
    EXPECT_EQ(timeFromUnixSeconds(1e300), Time::max());
    EXPECT_EQ(timeFromUnixSeconds(-1e300), Time::min());
    EXPECT_EQ(timeFromUnixSeconds(std::numeric_limits<double>::quiet_NaN()), Time{});
    EXPECT_EQ(timeFromUnixSeconds(9'000'000'000), Time{} + std::chrono::seconds(9'000'000'000));
}
