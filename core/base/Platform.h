#pragma once

#include <optional>
#include <string_view>

namespace quellin {

/// The kind of computer the checks read: a Mac, or a computer running Linux.
enum class Platform { mac, linuxComputer };

/// "mac" or "linux".
std::string_view rawValue(Platform platform);
std::optional<Platform> parsePlatform(std::string_view raw);

} // namespace quellin
