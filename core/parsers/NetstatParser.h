#pragma once

// Listening TCP sockets as `netstat -anp tcp` prints them.

#include <set>
#include <string_view>

namespace quellin::NetstatParser {

/// The local ports of all LISTEN lines (at least six columns), whatever the address or
/// family. Lines whose local address has no port (a decimal number 0–65535) after its last
/// "." are skipped.
std::set<int> listeningPorts(std::string_view output);

} // namespace quellin::NetstatParser
