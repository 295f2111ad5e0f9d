/*
 * Maps a list of running processes to the remote-desktop applications they belong to. Each line is
 * cut down to a file name and looked up in a table; the two public list functions differ only in
 * the table they pass.
 */
#include "core/parsers/ProcessListParser.h"

#include "core/base/TextLines.h"
#include "core/model/RemoteDesktopHosts.h"

#include <set>

namespace quellin::ProcessListParser {

std::string_view processName(std::string_view line) {
    const auto trimmed = whitespaceTrimmed(line);
    // The last non-empty piece between slashes, found without splitting the whole path.
    const auto end = trimmed.find_last_not_of('/');
    // Empty text or nothing but slashes has no piece to take.
    if (end == std::string_view::npos) {
        return trimmed;
    }
    // Searching back from `end` skips trailing slashes: "/opt/tool/" gives "tool". The result is a
    // view into the caller's line.
    const auto start = trimmed.find_last_of('/', end);
    return start == std::string_view::npos ? trimmed.substr(0, end + 1)
                                           : trimmed.substr(start + 1, end - start);
}

namespace {

std::vector<std::string> appsOf(std::string_view psOutput,
                                const std::map<std::string, std::string, std::less<>>& hosts) {
    // Several processes can map to one application; the set drops the repeats and sorts the names.
    std::set<std::string> names;
    for (const auto line : lines(psOutput)) {
        if (const auto found = hosts.find(processName(line)); found != hosts.end()) {
            names.insert(found->second);
        }
    }
    return {names.begin(), names.end()};
}

} // namespace

std::vector<std::string> remoteApps(std::string_view psOutput) {
    return appsOf(psOutput, RemoteDesktopHosts::byProcessName());
}

std::vector<std::string> linuxRemoteApps(std::string_view processNames) {
    return appsOf(processNames, RemoteDesktopHosts::byLinuxProcessName());
}

} // namespace quellin::ProcessListParser
