#include "core/parsers/NetstatParser.h"

#include "core/base/Numbers.h"
#include "core/base/TextLines.h"

namespace quellin::NetstatParser {

std::set<int> listeningPorts(std::string_view output) {
    std::set<int> ports;
    for (const auto line : lines(output)) {
        const auto columns = tokens(line);
        if (columns.size() < 6 || columns.back() != "LISTEN") {
            continue;
        }
        // The local address is "host.port", with "*" as the host for every address.
        const auto local = columns[3];
        const auto dot = local.rfind('.');
        if (dot == std::string_view::npos) {
            continue;
        }
        // A TCP port is 16 bits; anything larger is not a port, however netstat came to print it.
        const auto port = wholeNumber(local.substr(dot + 1), 65535);
        if (!port) {
            continue;
        }
        ports.insert(static_cast<int>(*port));
    }
    return ports;
}

} // namespace quellin::NetstatParser
