/*
 * Finds remote-desktop applications in a process listing by looking up the last path component of
 * each line in a fixed table. The second table is keyed by the names the first one yields, so a
 * name has to be spelled the same in both.
 */
#include "core/ProcessListParser.h"

#include "core/TextLines.h"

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

std::vector<std::string> remoteApps(std::string_view psOutput) {
    std::set<std::string> names;
    const auto& hosts = remoteDesktopHosts();
    for (const auto line : lines(psOutput)) {
        const auto trimmed = whitespaceTrimmed(line);
        // Splitting on slashes alone keeps names with spaces whole: "/Library/X/Splashtop
        // Streamer" ends in "Splashtop Streamer", which has a row.
        const auto pieces = split(trimmed, '/');
        const auto processName = pieces.empty() ? trimmed : pieces.back();
        if (const auto found = hosts.find(processName); found != hosts.end()) {
            // Several processes can map to one application, as both Splashtop rows do; the set
            // keeps one and sorts the names.
            names.insert(found->second);
        }
    }
    return {names.begin(), names.end()};
}

} // namespace quellin::ProcessListParser
