#include "core/parsers/ProcessListParser.h"

#include "core/base/TextLines.h"
#include "core/model/RemoteDesktopHosts.h"

#include <set>

namespace quellin::ProcessListParser {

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
    const auto& hosts = RemoteDesktopHosts::byProcessName();
    for (const auto line : lines(psOutput)) {
        if (const auto found = hosts.find(processName(line)); found != hosts.end()) {
            names.insert(found->second);
        }
    }
    return {names.begin(), names.end()};
}

} // namespace quellin::ProcessListParser
