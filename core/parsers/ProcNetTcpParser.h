#pragma once

#include <set>
#include <string_view>

namespace quellin::ProcNetTcpParser {

/// The local ports of the TCP sockets that listen (state 0A) on an address other than
/// loopback, from the text of /proc/net/tcp or /proc/net/tcp6 as this computer's kernel
/// writes it (addresses in its own byte order). The header line and lines that do not read
/// as sockets are passed over.
std::set<int> listeningPorts(std::string_view procNetTcp);

} // namespace quellin::ProcNetTcpParser
