/*
 * Checks the remote-desktop apps found in a process list in both directions: each reported app
 * must be in the table of known hosts, and each line whose process name is in that table must have
 * its app reported.
 */
#include "core/base/TextLines.h"
#include "core/model/RemoteDesktopHosts.h"
#include "core/parsers/ProcessListParser.h"
#include "fuzz/FuzzCheck.h"

#include <algorithm>
#include <functional>

using namespace quellin;

namespace {

// std::less gives a total order even for pointers into different buffers, where a plain < does
// not. An empty piece passes wherever it points.
bool isPartOf(std::string_view piece, std::string_view whole) {
    const std::less<const char*> before;
    return piece.empty() || (!before(piece.data(), whole.data()) &&
                             !before(whole.data() + whole.size(), piece.data() + piece.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto output = fuzz::text(data, size);

    const auto apps = ProcessListParser::remoteApps(output);
    // Finds a neighbour that is not strictly greater, so the list must be sorted and free of
    // duplicates; the binary search below relies on that order.
    FUZZ_CHECK(std::adjacent_find(apps.begin(), apps.end(), std::greater_equal<>()) == apps.end());
    const auto& hosts = RemoteDesktopHosts::byProcessName();
    for (const auto& app : apps) {
        FUZZ_CHECK(std::any_of(hosts.begin(), hosts.end(),
                               [&](const auto& row) { return row.second == app; }));
    }

    for (const auto line : lines(output)) {
        // The name is a view into the line: its last path piece, or the line when it is only
        // slashes.
        const auto name = ProcessListParser::processName(line);
        FUZZ_CHECK(isPartOf(name, line));
        FUZZ_CHECK(name.find('/') == std::string_view::npos ||
                   name.find_first_not_of('/') == std::string_view::npos);
        if (hosts.contains(name)) {
            FUZZ_CHECK(std::binary_search(apps.begin(), apps.end(), hosts.find(name)->second));
        }
    }
    return 0;
}
