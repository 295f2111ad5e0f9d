/*
 * Feeds arbitrary text to the software update parser and holds its answer against plain searches
 * of the same text. No answer, an empty list and a filled list are separate outcomes, and each has
 * its own rule. The entry point keeps no state between inputs.
 */
#include "core/base/TextLines.h"
#include "core/parsers/SoftwareUpdateParser.h"
#include "fuzz/FuzzCheck.h"

#include <algorithm>

using namespace quellin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto output = fuzz::text(data, size);
    const auto updates = SoftwareUpdateParser::pending(output);
    if (!updates) {
        // Text that says nothing is waiting must give an empty list, not a missing answer.
        FUZZ_CHECK(output.find("No new software available") == std::string_view::npos);
        return 0;
    }
    if (updates->empty()) {
        FUZZ_CHECK(output.find("No new software available") != std::string_view::npos);
    }
    // Each update takes one label line and the details line after it.
    const auto all = lines(output);
    const auto labelLines = std::count_if(all.begin(), all.end(), [](std::string_view line) {
        return whitespaceTrimmed(line).starts_with("* Label:");
    });
    // An upper bound only, since a label line may yield no update.
    FUZZ_CHECK(static_cast<std::ptrdiff_t>(updates->size()) <= labelLines);
    for (const auto& update : *updates) {
        FUZZ_CHECK(update.label == whitespaceTrimmed(update.label));
        FUZZ_CHECK(update.label.find('\n') == std::string::npos &&
                   update.title.find('\n') == std::string::npos);
        FUZZ_CHECK(!update.version || !update.version->empty());
        // A newer system is an upgrade from every older one too.
        FUZZ_CHECK(!update.isMajorUpgrade(27) || update.isMajorUpgrade(26));
    }
    return 0;
}
