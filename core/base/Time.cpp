/*
 * Converts between clock time points, seconds as floating-point numbers, and RFC 3339 text.
 * Conversions to and from Unix seconds and text pass through signed 64-bit nanoseconds, with whole
 * seconds and the fraction handled apart to keep precision. The parser walks the text once with a
 * shared position that its two helpers advance, checks the fields, and only then counts days and
 * clamps. The formatter goes the other way, from nanoseconds to calendar fields.
 */
#include "core/base/Time.h"

#include "core/base/Numbers.h"

#include <cmath>
#include <cstdio>

namespace quellin {

namespace {

using Nanoseconds = std::chrono::nanoseconds;

// Days since 1970-01-01 for a proleptic Gregorian date (Howard Hinnant's algorithm).
long long daysFromCivil(long long year, unsigned month, unsigned day) {
    // January and February count as the end of the previous year, which puts the leap day last:
    // 2024-02-29 becomes day 365, counted from 0, of year 2023.
    year -= month <= 2;
    // Integer division rounds toward zero, so negative years are shifted to round down: year -1
    // gives era -1 and year 399 within it.
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era is 400 years, or 146097 days. For 1970-01-01 the era is 4 and the day within it
    // 135080, so 584388 + 135080 - 719468 gives 0.
    return era * 146097 + static_cast<long long>(dayOfEra) - 719468;
}

bool readDigits(std::string_view text, std::size_t& at, std::size_t count, int& value) {
    // substr would quietly return fewer characters at the end of the text, so a one-digit month
    // could pass for a two-digit one without this test.
    if (at + count > text.size()) {
        return false;
    }
    const auto digits = wholeNumber(text.substr(at, count));
    if (!digits) {
        return false;
    }
    value = static_cast<int>(*digits);
    at += count;
    return true;
}

// The position moves only on a match, which lets callers try several characters in turn at the
// same place.
bool expect(std::string_view text, std::size_t& at, char wanted) {
    if (at < text.size() && text[at] == wanted) {
        ++at;
        return true;
    }
    return false;
}

} // namespace

Time timeFromUnixSeconds(double seconds) {
    // Saturate rather than overflow the nanosecond count (about ±292 years from 1970).
    constexpr double limit = 9.2e9;
    // NaN fails both comparisons below and would reach the integer conversion, which is undefined
    // for it.
    if (std::isnan(seconds)) {
        return Time{};
    }
    if (seconds >= limit) {
        return Time::max();
    }
    if (seconds <= -limit) {
        return Time::min();
    }
    // Whole and fractional parts apart: seconds * 1e9 alone would lose the fraction.
    const double whole = std::floor(seconds);
    // Because floor rounds down, the fraction is never negative: -1.25 splits into -2 and 0.75,
    // giving -2000000000 + 750000000 = -1250000000.
    const auto nanoseconds =
        static_cast<long long>(whole) * 1'000'000'000LL + std::llround((seconds - whole) * 1e9);
    return Time{std::chrono::duration_cast<Time::duration>(Nanoseconds{nanoseconds})};
}

double unixSeconds(Time time) {
    const auto nanoseconds =
        std::chrono::duration_cast<Nanoseconds>(time.time_since_epoch()).count();
    // Quotient and remainder carry the same sign, so -1250000000 becomes -1 + -0.25 = -1.25.
    return static_cast<double>(nanoseconds / 1'000'000'000LL) +
           static_cast<double>(nanoseconds % 1'000'000'000LL) / 1e9;
}

double secondsBetween(Time earlier, Time later) {
    return std::chrono::duration<double>(later - earlier).count();
}

double secondsBetween(SteadyTime earlier, SteadyTime later) {
    return std::chrono::duration<double>(later - earlier).count();
}

SteadyTime steadyFromSeconds(double seconds) {
    return SteadyTime{
        std::chrono::duration_cast<SteadyTime::duration>(std::chrono::duration<double>(seconds))};
}

Time addSeconds(Time time, double seconds) {
    return time +
           std::chrono::duration_cast<Time::duration>(std::chrono::duration<double>(seconds));
}

std::string rfc3339(Time time) {
    using namespace std::chrono;
    // Whole seconds and the fraction apart: whole days counted in nanoseconds would overflow
    // near the ends of the range.
    const auto sinceEpoch = duration_cast<Nanoseconds>(time.time_since_epoch());
    // This cast rounds toward zero, so a time before 1970 can leave a negative rest: -1.25 s gives
    // -1 s and -0.25 s.
    auto whole = duration_cast<seconds>(sinceEpoch);
    auto rest = sinceEpoch - duration_cast<Nanoseconds>(whole);
    // Borrowing one second makes the rest positive, as the printed fraction needs: -1 s and -0.25
    // s become -2 s and 0.75 s.
    if (rest < Nanoseconds::zero()) {
        whole -= seconds(1);
        rest += seconds(1);
    }
    // Rounding down keeps the time of day positive before 1970: -2 s falls on day -1 with 86398 s
    // left, which prints as 1969-12-31T23:59:58.
    const auto days = floor<std::chrono::days>(whole);
    const year_month_day date{sys_days{days}};
    auto ofDay = whole - days;
    const auto hours = duration_cast<std::chrono::hours>(ofDay);
    ofDay -= hours;
    const auto minutes = duration_cast<std::chrono::minutes>(ofDay);
    ofDay -= minutes;
    const auto secs = ofDay;

    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02lld", int(date.year()),
                  unsigned(date.month()), unsigned(date.day()), int(hours.count()),
                  int(minutes.count()), static_cast<long long>(secs.count()));
    std::string text = buffer;
    if (const auto fraction = rest.count(); fraction > 0) {
        char digits[32];
        // Padding to nine digits keeps leading zeros: 50 ms prints as ".050000000" and is then cut
        // to ".05". The loop stops before the point because a fraction above zero has a nonzero
        // digit.
        std::snprintf(digits, sizeof digits, ".%09lld", static_cast<long long>(fraction));
        std::string fractionText = digits;
        while (fractionText.back() == '0') {
            fractionText.pop_back();
        }
        text += fractionText;
    }
    return text + "Z";
}

std::optional<Time> parseRfc3339(std::string_view text) {
    std::size_t at = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!readDigits(text, at, 4, year) || !expect(text, at, '-') ||
        !readDigits(text, at, 2, month) || !expect(text, at, '-') ||
        !readDigits(text, at, 2, day)) {
        return std::nullopt;
    }
    if (!(expect(text, at, 'T') || expect(text, at, 't') || expect(text, at, ' '))) {
        return std::nullopt;
    }
    if (!readDigits(text, at, 2, hour) || !expect(text, at, ':') ||
        !readDigits(text, at, 2, minute) || !expect(text, at, ':') ||
        !readDigits(text, at, 2, second)) {
        return std::nullopt;
    }
    long long nanoseconds = 0;
    if (expect(text, at, '.')) {
        int digits = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            // Digits after the ninth are read past but dropped, so finer fractions are cut off,
            // not rounded.
            if (digits < 9) {
                nanoseconds = nanoseconds * 10 + (text[at] - '0');
            }
            ++digits;
            ++at;
        }
        if (digits == 0) {
            return std::nullopt;
        }
        // Scales a short fraction up to nanoseconds: ".25" is read as 25 and needs seven more
        // factors of ten to become 250000000.
        for (int i = digits; i < 9; ++i) {
            nanoseconds *= 10;
        }
    }
    long long offsetSeconds = 0;
    // Nothing to do for Z, as the offset is already 0.
    if (expect(text, at, 'Z') || expect(text, at, 'z')) {
    } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        const int sign = text[at] == '-' ? -1 : 1;
        ++at;
        int offsetHours = 0, offsetMinutes = 0;
        if (!readDigits(text, at, 2, offsetHours) || !expect(text, at, ':') ||
            !readDigits(text, at, 2, offsetMinutes) || offsetHours > 23 || offsetMinutes > 59) {
            return std::nullopt;
        }
        // The offset is subtracted from the total below, since local time ahead of UTC is a later
        // reading of the same moment: 09:00+09:00 is 00:00Z.
        offsetSeconds = sign * (offsetHours * 3600LL + offsetMinutes * 60LL);
    } else {
        return std::nullopt;
    }
    // Text left over after the offset makes the whole input invalid.
    if (at != text.size()) {
        return std::nullopt;
    }
    const std::chrono::year_month_day date{std::chrono::year{year},
                                           std::chrono::month{static_cast<unsigned>(month)},
                                           std::chrono::day{static_cast<unsigned>(day)}};
    // The calendar test refuses dates such as February 30. Second 60 is let in for leap seconds
    // and rolls over, so 23:59:60Z reads as 00:00:00Z of the next day.
    if (!date.ok() || hour > 23 || minute > 59 || second > 60) {
        return std::nullopt;
    }
    const long long days =
        daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    const long long total = days * 86400LL + hour * 3600LL + minute * 60LL + second - offsetSeconds;
    // A Time holds 64-bit nanoseconds, about 292 years either side of 1970; a date beyond
    // that (such as year 1) saturates to the nearer end rather than wrap around.
    constexpr long long limit =
        std::chrono::duration_cast<std::chrono::seconds>(Time::duration::max()).count() - 1;
    // The limit stops one second short of the largest whole second, which leaves room for the
    // fraction added at the end.
    if (total > limit) {
        return Time::max();
    }
    if (total < -limit) {
        return Time::min();
    }
    return Time{std::chrono::duration_cast<Time::duration>(std::chrono::seconds{total} +
                                                           Nanoseconds{nanoseconds})};
}

} // namespace quellin
