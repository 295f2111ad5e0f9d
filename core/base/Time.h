#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace quellin {

/// An absolute point in time; sub-second precision is kept.
using Time = std::chrono::system_clock::time_point;

/// A point on the steady clock, for how long something has lasted: unlike `Time` it never
/// jumps when the system's clock is set. Its zero is arbitrary (for example the boot).
using SteadyTime = std::chrono::steady_clock::time_point;

/// `seconds` after the steady clock's zero.
SteadyTime steadyFromSeconds(double seconds);

/// Seconds since 1970-01-01T00:00:00Z as a point in time; values beyond the representable
/// range (about ±292 years) saturate, NaN gives 1970-01-01.
Time timeFromUnixSeconds(double seconds);

/// The point in time as seconds since 1970-01-01T00:00:00Z.
double unixSeconds(Time time);

/// `later` minus `earlier`, in seconds (negative when `later` is earlier).
double secondsBetween(Time earlier, Time later);
double secondsBetween(SteadyTime earlier, SteadyTime later);

/// `time` moved by `seconds` (which may be negative or fractional).
Time addSeconds(Time time, double seconds);

/// RFC 3339 text in UTC, e.g. "2026-12-16T10:23:43Z" or "2026-12-16T10:23:43.25Z";
/// fractional seconds appear only when present.
std::string rfc3339(Time time);

/// Reads RFC 3339 / ISO 8601 date-time text with a "Z" or ±hh:mm offset and optional
/// fractional seconds; a time beyond the representable range saturates, as
/// `timeFromUnixSeconds` does. Anything else gives nothing.
std::optional<Time> parseRfc3339(std::string_view text);

} // namespace quellin
