/*
 * Scans the config line by line and gathers port numbers in a set, so repeated ports collapse and
 * the result is in ascending order. The default goes in only when no valid port was found, so the
 * set returned is never empty.
 */
#include "core/parsers/SshdConfigParser.h"

#include "core/base/Numbers.h"
#include "core/base/TextLines.h"

namespace quellin::SshdConfigParser {

std::set<int> ports(std::string_view sshdConfig) {
    std::set<int> found;
    for (auto line : lines(sshdConfig)) {
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        const auto trimmed = whitespaceTrimmed(line);
        if (trimmed.empty() || trimmed.front() == '#') {
            continue;
        }
        // The keyword ends at a blank or at "=".
        const auto end = trimmed.find_first_of(" \t=");
        const auto keyword = asciiLowercased(trimmed.substr(0, end));
        if (keyword == "match") {
            break; // what follows applies only to some connections
        }
        if (keyword != "port" || end == std::string_view::npos) {
            continue;
        }
        // The delimiter is still in this remainder: "Port = 2222" leaves " = 2222", trimmed to "=
        // 2222", and the next step takes off the "=" and its blank.
        auto value = whitespaceTrimmed(trimmed.substr(end));
        if (value.starts_with('=')) {
            value = whitespaceTrimmed(value.substr(1));
        }
        if (const auto port = wholeNumber(value, 65535); port && *port >= 1) {
            found.insert(static_cast<int>(*port));
        }
    }
    if (found.empty()) {
        found.insert(22);
    }
    return found;
}

} // namespace quellin::SshdConfigParser
