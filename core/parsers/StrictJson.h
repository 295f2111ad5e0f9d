#pragma once

// Passing over a JSON value with simdjson On-Demand while still checking it. On-Demand skips
// a value it is not asked for by its brackets alone, so `"x":tru` or `[1,,]` would pass; a
// reader that must refuse whatever is not JSON passes over values with `skip` instead.

#include <simdjson.h>

namespace quellin::StrictJson {

/// The deepest nesting `skip` follows; a value nested deeper is refused (DEPTH_ERROR).
inline constexpr int maxDepth = 256;

/// Reads `value` to its end, checking every part of it as a standard reader would: numbers,
/// literals, strings and their escapes, keys, commas and colons. `depth` is the value's own
/// nesting level. Gives the first error, or SUCCESS.
simdjson::error_code skip(simdjson::ondemand::value& value, int depth);

} // namespace quellin::StrictJson
