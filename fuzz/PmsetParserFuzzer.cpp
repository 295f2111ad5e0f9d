/*
 * Checks the section map read from pmset output, then uses that map as the reference for the
 * narrower readers. Each of those gets the raw output again, and its answer must match what the
 * sections imply.
 */
#include "core/parsers/PmsetParser.h"
#include "fuzz/FuzzCheck.h"

using namespace quellin;

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool hasNoBreakOrParenthesis(std::string_view text) {
    return text.find_first_of("\n(") == std::string_view::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto output = fuzz::text(data, size);
    const auto sections = PmsetParser::sections(output);

    // Gathered over all the sections, whatever their heading, for the comparison with
    // sleepDisabled at the end.
    bool anySleepDisabled = false;
    for (const auto& [heading, settings] : sections) {
        // Everything from "(" on is dropped, and a heading is one line without its indent.
        FUZZ_CHECK(hasNoBreakOrParenthesis(heading));
        // An empty heading is allowed, and front() may only be called on one that is not.
        FUZZ_CHECK(heading.empty() || !isBlank(heading.front()));
        for (const auto& [name, value] : settings) {
            FUZZ_CHECK(!name.empty() && !value.empty());
            FUZZ_CHECK(hasNoBreakOrParenthesis(name) && hasNoBreakOrParenthesis(value));
            FUZZ_CHECK(!isBlank(name.front()) && !isBlank(name.back()));
            FUZZ_CHECK(value.find_first_of(" \t") == std::string::npos);
            anySleepDisabled = anySleepDisabled || (name == "SleepDisabled" && value == "1");
        }
    }

    // The other readers are views of the same sections.
    const auto ac = PmsetParser::acSettings(output);
    // "AC Power" wins when both headings are present; "Currently in use" is the fallback, and with
    // neither there are no AC settings.
    if (const auto found = sections.find("AC Power"); found != sections.end()) {
        FUZZ_CHECK(ac == found->second);
    } else if (const auto inUse = sections.find("Currently in use"); inUse != sections.end()) {
        FUZZ_CHECK(ac == inUse->second);
    } else {
        FUZZ_CHECK(!ac.has_value());
    }
    const auto mains = PmsetParser::mainsPower(output);
    // A section that is present but empty counts as no mains answer.
    FUZZ_CHECK(mains.has_value() == (ac && !ac->empty()));
    // Holds one way only: a "sleep" setting may still yield no minutes.
    if (mains && mains->sleepMinutes) {
        FUZZ_CHECK(ac->contains("sleep"));
    }
    FUZZ_CHECK(PmsetParser::hasBattery(output) == sections.contains("Battery Power"));
    FUZZ_CHECK(PmsetParser::sleepDisabled(output) == anySleepDisabled);
    return 0;
}
