#pragma once

#include <optional>
#include <string_view>

namespace quellin::DropbearOptionsParser {

/// dropbear's default port.
inline constexpr int defaultPort = 22;

/// The port dropbear listens on with `options` (DROPBEAR_OPTIONS after the shell has split
/// it at blanks): the first -p, written as dropbear takes it — "-p 2222", "-p2222",
/// "-sp 2222", "-p 192.168.1.20:2222", "-p [::]:2222" — or 22 without one. Nothing when
/// dropbear would refuse the options (a word that is not an option, a value missing) or the
/// port is not a number from 1 to 65535.
std::optional<int> port(std::string_view options);

} // namespace quellin::DropbearOptionsParser
