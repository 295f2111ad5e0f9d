/*
 * Runs the apt, gsettings and systemctl readers on the same input. Where a result has a size or a
 * name it is checked against the input; the other calls only have to return.
 */
#include "core/parsers/AptConfigParser.h"
#include "core/parsers/GsettingsParser.h"
#include "core/parsers/SystemctlParser.h"
#include "fuzz/FuzzCheck.h"

using namespace quellin;

// apt's configuration and the one-value answers of gsettings and systemctl.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = fuzz::text(data, size);
    AptConfigParser::Options options;
    AptConfigParser::apply(options, text);
    for (const auto& [name, value] : options) {
        FUZZ_CHECK(!name.empty() && value.size() <= text.size());
    }
    static_cast<void>(AptConfigParser::truth(text));
    static_cast<void>(AptConfigParser::periodicOn(text));
    if (const auto value = GsettingsParser::text(text)) {
        // Leaves room for the two quotes around a gsettings string: 'abc' is 5 characters, its
        // value 3.
        FUZZ_CHECK(value->size() + 2 <= text.size());
    }
    static_cast<void>(GsettingsParser::number(text));
    static_cast<void>(SystemctlParser::unitState(text));
    return 0;
}
