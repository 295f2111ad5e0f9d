#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// Values as `gsettings get` prints them (GVariant text).
namespace quellin::GsettingsParser {

/// A quoted string value ('suspend' or "suspend"); nothing for anything else.
std::optional<std::string> text(std::string_view output);

/// A whole number, bare or typed (1200, uint32 1200, int32 -1); nothing for anything else.
std::optional<std::int64_t> number(std::string_view output);

} // namespace quellin::GsettingsParser
