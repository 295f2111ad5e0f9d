/*
 * Fixes how a Time is converted to and from RFC 3339 text and Unix seconds, with the ends of its
 * range tried from both sides. Malformed text gives nothing, while a well-formed value too far
 * away gives the nearest end, so callers can tell the two apart.
 */
#include "core/base/Time.h"

#include <gtest/gtest.h>
#include <limits>
#include <vector>

using namespace quellin;

TEST(Time, Rfc3339RoundTripKeepsSubSeconds) {
    // The comparison is between Time values, so the rounding of a double such as
    // 1'765'000'000.000001 happens before the round trip and does not matter. -86'400.5 is
    // 1969-12-30T23:59:59.5Z: before 1970 the fraction still counts forward from the whole second.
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
    // The two dates in year 1 lie outside the range but are also malformed, one with a one-digit
    // offset hour and one with no offset. They must give nothing, not the nearest end.
    for (const char* bad :
         {"", "2025-12-06", "2025-12-06T05:46:40", "2025-13-06T05:46:40Z", "2025-02-30T05:46:40Z",
          "2025-12-06T05:46:40.Z", "2025-12-06T05:46:40Zjunk", "0001-01-01T00:00:00+9:00",
          "0001-01-01T00:00:00"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(parseRfc3339(bad), std::nullopt);
    }
}

TEST(Time, Rfc3339BeyondWhatATimeHoldsSaturates) {
    // Well-formed, but about 292 years from 1970 is all a Time holds: the nearest end, never
    // a wrapped-around date or nothing.
    struct Case {
        const char* text;
        Time expected;
    };
    // Saturation sets in at a whole second: 23:47:16 already gives the end, while 23:47:15 is
    // still exact.
    const std::vector<Case> cases{
        {"0001-01-01T00:00:00Z", Time::min()},
        {"1677-09-21T00:12:43Z", Time::min()},
        {"9999-12-31T23:59:59Z", Time::max()},
        {"2262-04-11T23:47:16Z", Time::max()},
        {"9999-12-31T23:59:59.999999999-23:59", Time::max()},
        {"2262-04-11T23:47:15Z", Time{} + std::chrono::seconds(9'223'372'035)},
        {"1677-09-21T00:12:45Z", Time{} - std::chrono::seconds(9'223'372'035)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseRfc3339(c.text), c.expected);
    }
    // The ends print as their dates.
    EXPECT_EQ(rfc3339(Time{} - std::chrono::seconds(9'223'372'035)), "1677-09-21T00:12:45Z");
    EXPECT_EQ(rfc3339(Time::min()), "1677-09-21T00:12:43.145224192Z");
    EXPECT_EQ(rfc3339(Time::max()), "2262-04-11T23:47:16.854775807Z");
}

TEST(Time, SecondsArithmetic) {
    const auto a = timeFromUnixSeconds(100);
    // The result is the second argument minus the first, so a later first argument gives a
    // negative number.
    EXPECT_DOUBLE_EQ(secondsBetween(a, addSeconds(a, 1.5)), 1.5);
    EXPECT_DOUBLE_EQ(secondsBetween(addSeconds(a, 2), a), -2);
    EXPECT_DOUBLE_EQ(unixSeconds(a), 100);
}

TEST(Time, FromUnixSecondsSaturatesInsteadOfOverflowing) {
    // Converting a double that does not fit an integer is undefined in C++, so the range has to be
    // settled before the conversion. NaN has no nearest end and gives 1970. Nine billion seconds
    // still fits and must not be cut.
    EXPECT_EQ(timeFromUnixSeconds(1e300), Time::max());
    EXPECT_EQ(timeFromUnixSeconds(-1e300), Time::min());
    EXPECT_EQ(timeFromUnixSeconds(std::numeric_limits<double>::quiet_NaN()), Time{});
    EXPECT_EQ(timeFromUnixSeconds(9'000'000'000), Time{} + std::chrono::seconds(9'000'000'000));
}
