#include "core/parsers/ProcessListParser.h"

#include "core/base/TextLines.h"

#include <set>

namespace quellin::ProcessListParser {

const std::map<std::string, std::string, std::less<>>& remoteDesktopHosts() {
    static const std::map<std::string, std::string, std::less<>> table{
        {"JumpConnect", "Jump Desktop Connect"},
        {"remoting_me2me_host", "Chrome Remote Desktop"},
        {"parsecd", "Parsec"},
        {"RustDesk", "RustDesk"},
        {"AnyDesk", "AnyDesk"},
        {"TeamViewer_Service", "TeamViewer"},
        {"Splashtop Streamer", "Splashtop"},
        {"SRStreamer", "Splashtop"},
        {"Screens Connect", "Screens Connect"},
    };
    return table;
}

const std::map<std::string, std::string, std::less<>>& reachesLoginScreen() {
    static const std::map<std::string, std::string, std::less<>> table{
        {"Jump Desktop Connect", "Jump Desktop"},
    };
    return table;
}

std::string_view processName(std::string_view line) {
    const auto trimmed = whitespaceTrimmed(line);
    // The last non-empty piece between slashes, found without splitting the whole path.
    const auto end = trimmed.find_last_not_of('/');
    if (end == std::string_view::npos) {
        return trimmed;
    }
    const auto start = trimmed.find_last_of('/', end);
    return start == std::string_view::npos ? trimmed.substr(0, end + 1)
                                           : trimmed.substr(start + 1, end - start);
}

std::vector<std::string> remoteApps(std::string_view psOutput) {
    std::set<std::string> names;
    const auto& hosts = remoteDesktopHosts();
    for (const auto line : lines(psOutput)) {
        if (const auto found = hosts.find(processName(line)); found != hosts.end()) {
            names.insert(found->second);
        }
    }
    return {names.begin(), names.end()};
}

} // namespace quellin::ProcessListParser
