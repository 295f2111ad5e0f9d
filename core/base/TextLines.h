#pragma once

// The text rules every tool-output reader shares.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quellin {

/// The pieces between line feeds, empty pieces dropped.
std::vector<std::string_view> lines(std::string_view text);

/// The pieces between `separator`s, empty pieces dropped.
std::vector<std::string_view> split(std::string_view text, char separator);

/// The pieces between runs of spaces and tabs, empty pieces dropped.
std::vector<std::string_view> tokens(std::string_view line);

/// Without leading and trailing spaces and tabs (line breaks stay).
std::string_view whitespaceTrimmed(std::string_view text);

/// Without leading and trailing spaces, tabs and line breaks.
std::string_view fullyTrimmed(std::string_view text);

/// The pieces joined with `separator` between them (none after the last).
std::string joined(const std::vector<std::string>& pieces, std::string_view separator);

/// The text with ASCII letters A–Z lower-cased; other bytes stay as they are.
std::string asciiLowercased(std::string_view text);

/// For tools that answer with one of two fixed phrases: true when `text` holds `yes`
/// anywhere, else false when it holds `no`, else nothing.
std::optional<bool> saysWhich(std::string_view text, std::string_view yes, std::string_view no);

} // namespace quellin
