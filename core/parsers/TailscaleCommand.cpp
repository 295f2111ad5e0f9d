/*
 * Works out a state from text that other commands printed, in two stages. `link` reduces the VPN
 * list to one value, and the first `state` overload settles what it can from that. Where it
 * returns nothing, the second overload combines a status with the process list. Both use
 * `isRunning` to tell a stopped program from one that is not running. The name and environment
 * tables are built on first use and then shared by reference.
 */
#include "core/parsers/TailscaleCommand.h"

#include "core/base/TextLines.h"
#include "core/parsers/ProcessListParser.h"

namespace quellin::TailscaleCommand {

namespace {

std::optional<Link> linkOfLine(std::string_view line) {
    const auto open = line.find('(');
    if (open == std::string_view::npos) {
        return std::nullopt;
    }
    const auto close = line.find(')', open + 1);
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    // In "* (Connected)" the parentheses are at 2 and 12, so 9 characters from position 3 are
    // taken.
    const auto word = line.substr(open + 1, close - open - 1);
    if (word == "Connected") {
        return Link::connected;
    }
    if (word == "Connecting" || word == "Disconnecting") {
        return Link::changing;
    }
    if (word == "Disconnected") {
        return Link::disconnected;
    }
    return Link::unknown;
}

} // namespace

Link link(std::string_view scutilOutput) {
    auto result = Link::none;
    for (const auto line : lines(scutilOutput)) {
        if (line.find("io.tailscale.ipn.") == std::string_view::npos) {
            continue;
        }
        const auto lineLink = linkOfLine(line);
        if (!lineLink) {
            continue;
        }
        // `linkOfLine` never gives `none`, so `none` here means that no line has counted yet. The
        // lines Disconnected, Connecting, Connected leave the result at disconnected,
        // disconnected, then connected.
        if (result == Link::none || *lineLink == Link::connected) {
            result = *lineLink;
        }
    }
    return result;
}

const std::set<std::string, std::less<>>& processNames() {
    static const std::set<std::string, std::less<>> names{
        "Tailscale",
        "io.tailscale.ipn.macsys.network-extension",
        "IPNExtension",
        "tailscaled",
    };
    return names;
}

bool isRunning(std::string_view processes) {
    const auto& names = processNames();
    for (const auto line : lines(processes)) {
        if (names.contains(ProcessListParser::processName(line))) {
            return true;
        }
    }
    return false;
}

std::optional<TailscaleState> state(Link link, std::optional<std::string_view> processes) {
    switch (link) {
    case Link::changing:
        return TailscaleState::running("Starting", false);
    case Link::disconnected:
        // A missing process list proves nothing, so only a list that was read and names no known
        // process leads to not running.
        if (processes && !isRunning(*processes)) {
            return TailscaleState::notRunning();
        }
        return TailscaleState::running("Stopped", false);
    case Link::unknown:
        return TailscaleState::unreadable();
    case Link::connected:
    case Link::none:
        return std::nullopt;
    }
    return std::nullopt;
}

TailscaleState state(const std::optional<TailscaleStatus>& status,
                     std::optional<std::string_view> processes) {
    if (status) {
        // A status without a backend state parses to nothing and falls through to the process
        // check, just as a missing status does.
        if (auto parsed = TailscaleParser::parse(*status)) {
            return std::move(*parsed);
        }
    }
    if (!processes || isRunning(*processes)) {
        return TailscaleState::unreadable();
    }
    return TailscaleState::notRunning();
}

const std::map<std::string, std::string, std::less<>>& environment() {
    static const std::map<std::string, std::string, std::less<>> entries{{"TAILSCALE_BE_CLI", "1"}};
    return entries;
}

} // namespace quellin::TailscaleCommand
