/*
 * Checks how the text of a software update listing becomes a list of pending updates. An entry is
 * a starred label line followed by a details line that starts with its title. The result has three
 * forms: entries, an empty list when the listing says nothing is new, and nullopt when neither can
 * be found. Captured listings cover the usual shapes, and inline texts cover single fields and
 * damaged input.
 */
#include "core/parsers/SoftwareUpdateParser.h"

#include "tests/support/FixtureFile.h"

#include <gtest/gtest.h>

using namespace quellin;
using quellin::testing::fixture;

namespace {
using Updates = std::vector<PendingUpdate>;
}

TEST(SoftwareUpdateParser, ReadsCapturedListings) {
    struct Case {
        std::string name;
        std::optional<Updates> expected;
    };
    // The last two rows hold the distinction callers rely on: a listing without news is an empty
    // list, while a failed run is nullopt, so a failure is not shown as up to date.
    const std::vector<Case> cases{
        {"softwareupdate-list-restart.txt",
         Updates{
             {"macOS Sequoia 15.5-24F74", "macOS Sequoia 15.5", "15.5", true},
             {"Safari18.5SequoiaAuto-18.5", "Safari", "18.5", false},
             {"Command Line Tools for Xcode-16.4", "Command Line Tools for Xcode", "16.4", false}}},
        // Without an action, a macOS title restarts; an action of none never does.
        {"softwareupdate-list-no-action.txt",
         Updates{{"macOS Sequoia 15.5-24F74", "macOS Sequoia 15.5", "15.5", true},
                 {"XProtectPlistConfigData_10_15-5300", "XProtectPlistConfigData", "5300", false}}},
        {"softwareupdate-list-none.txt", Updates{}},
        {"softwareupdate-list-failed.txt", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SoftwareUpdateParser::pending(fixture(c.name)), c.expected);
    }
}

TEST(SoftwareUpdateParser, EntriesAndTheirFields) {
    struct Case {
        const char* name;
        std::string_view output;
        std::optional<Updates> expected;
    };
    // Details are split at a comma plus space, then at a colon plus space. So "Pro,Display XDR"
    // stays one title, and "Size:123" is dropped as it has no space after the colon. In "Title: C,
    // Version:  ,4, ," the second piece is " Version:  ,4"; trimming spaces and commas leaves the
    // value 4. An empty title falls back to the label, which is why "macOS Thing-1" also counts as
    // a macOS title and restarts. A stated action decides over the title: "Restart Required"
    // restarts, "none" and "shut down" do not.
    const std::vector<Case> cases{
        {"only the no-news sentence", "No new software available.\n", Updates{}},
        {"empty", "", std::nullopt},
        {"garbage", "\x01\x02\x03\n%%%\n", std::nullopt},
        {"title before any label is ignored", "Title: Safari, Version: 18.5,\n", std::nullopt},
        {"two labels in a row keep the second",
         "* Label: First-1\n* Label: Second-2\n\tTitle: Second, Version: 2, Action: restart,\n",
         Updates{{"Second-2", "Second", "2", true}}},
        {"a label is used once", "* Label: A-1\n\tTitle: A, Version: 1,\n\tTitle: B, Version: 2,\n",
         Updates{{"A-1", "A", "1", false}}},
        {"details ending right after Title:", "* Label: Mystery-1\n\tTitle:\n",
         Updates{{"Mystery-1", "Mystery-1", std::nullopt, false}}},
        {"empty title value", "* Label: macOS Thing-1\n\tTitle: , Version: 1,\n",
         Updates{{"macOS Thing-1", "macOS Thing-1", "1", true}}},
        {"no action, not macOS",
         "* Label: Safari18.5-18.5\n\tTitle: Safari 18.5, Version: 18.5, Size: 120000KiB, "
         "Recommended: YES,\n",
         Updates{{"Safari18.5-18.5", "Safari 18.5", "18.5", false}}},
        {"no action, macOS title",
         "* Label: macOS Tahoe 26.1-25B78\n\tTitle: macOS Tahoe 26.1, Version: 26.1,\n",
         Updates{{"macOS Tahoe 26.1-25B78", "macOS Tahoe 26.1", "26.1", true}}},
        {"title case matters for macOS", "* Label: x-1\n\tTitle: MacOS Utility, Version: 1,\n",
         Updates{{"x-1", "MacOS Utility", "1", false}}},
        {"action none on a macOS title",
         "* Label: macOS-1\n\tTitle: macOS Sequoia 15.5, Action: none,\n",
         Updates{{"macOS-1", "macOS Sequoia 15.5", std::nullopt, false}}},
        {"action in capitals", "* Label: fw-1\n\tTitle: Firmware, ACTION: Restart Required,\n",
         Updates{{"fw-1", "Firmware", std::nullopt, true}}},
        {"action shut down", "* Label: fw-2\n\tTitle: Firmware, Action: shut down,\n",
         Updates{{"fw-2", "Firmware", std::nullopt, false}}},
        {"first value of a key wins",
         "* Label: v-1\n\tTitle: One, Title: Two, Version: 1, Version: 2,\n",
         Updates{{"v-1", "One", "1", false}}},
        {"pieces without ': ' are skipped",
         "* Label: p-1\n\tTitle: P, junk, Size:123, Version: 3\n",
         Updates{{"p-1", "P", "3", false}}},
        {"commas and spaces trimmed from values", "* Label: c-1\n\tTitle: C,  Version:  ,4, ,\n",
         Updates{{"c-1", "C", "4", false}}},
        {"title with a comma not followed by space",
         "* Label: t-1\n\tTitle: Pro,Display XDR, Version: 1\n",
         Updates{{"t-1", "Pro,Display XDR", "1", false}}},
        {"label trimmed", "* Label: \t Spaced-1 \t\n\tTitle: Spaced\n",
         Updates{{"Spaced-1", "Spaced", std::nullopt, false}}},
        {"label lines need the star", "Label: X-1\n\tTitle: X, Version: 1\n", std::nullopt},
        {"entries win over the no-news sentence",
         "No new software available.\n* Label: A-1\n\tTitle: A, Version: 1,\n",
         Updates{{"A-1", "A", "1", false}}},
        {"label without details", "* Label: Lonely-1\n", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A label alone yields no update; its details line completes the entry and uses the label
        // up, so a second details line adds nothing.
        EXPECT_EQ(SoftwareUpdateParser::pending(c.output), c.expected);
    }
}
