#include "core/base/TextLines.h"
#include "core/parsers/ProcessListParser.h"
#include "core/parsers/TailscaleCommand.h"
#include "fuzz/FuzzCheck.h"

#include <algorithm>
#include <vector>

using namespace quellin;
using TailscaleCommand::Link;

// The same bytes serve as `scutil --nc list` output and as `ps -axo comm` output.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto output = fuzz::text(data, size);
    const auto all = lines(output);

    // A line of the extension's: it names it and has a status word in its first parentheses.
    std::vector<std::string_view> statusWords;
    for (const auto line : all) {
        const auto open = line.find('(');
        const auto close = open == std::string_view::npos ? open : line.find(')', open + 1);
        if (line.find("io.tailscale.ipn.") != std::string_view::npos &&
            close != std::string_view::npos) {
            statusWords.push_back(line.substr(open + 1, close - open - 1));
        }
    }
    const auto link = TailscaleCommand::link(output);
    FUZZ_CHECK((link == Link::none) == statusWords.empty());
    // "Connected" on any such line wins.
    FUZZ_CHECK((link == Link::connected) == (std::find(statusWords.begin(), statusWords.end(),
                                                       "Connected") != statusWords.end()));

    const bool running = TailscaleCommand::isRunning(output);
    const auto& names = TailscaleCommand::processNames();
    FUZZ_CHECK(running == std::any_of(all.begin(), all.end(), [&](std::string_view line) {
                   return names.contains(ProcessListParser::processName(line));
               }));

    // What the link settles is decided without the status; a stopped link with no process
    // is "not running", never a running state.
    const auto settled = TailscaleCommand::state(link, output);
    FUZZ_CHECK(settled.has_value() == (link != Link::connected && link != Link::none));
    if (link == Link::disconnected) {
        FUZZ_CHECK(settled->isNotRunning() == !running);
    }
    const auto fallback = TailscaleCommand::state(std::nullopt, output);
    FUZZ_CHECK(running ? fallback.isUnreadable() : fallback.isNotRunning());
    return 0;
}
