#pragma once

// Turning the bytes a tool printed into text that is always valid UTF-8.

#include <string>
#include <string_view>

namespace quellin {

/// `bytes` as UTF-8 text. Well-formed sequences are kept as they are; every ill-formed one
/// becomes U+FFFD, one replacement per maximal subpart (the longest prefix of a valid
/// sequence, or a single byte), so decoding never fails and never swallows a valid character
/// that follows a broken one.
std::string decodeUtf8(std::string_view bytes);

/// Whether `bytes` holds no ill-formed sequence, so that `decodeUtf8(bytes) == bytes`.
bool isWellFormedUtf8(std::string_view bytes);

} // namespace quellin
