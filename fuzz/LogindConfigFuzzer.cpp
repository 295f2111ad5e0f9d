/*
 * Puts one input through the INI reader and the logind and KDE readers, checking that keys are not
 * empty and that durations are not negative.
 */
#include "core/parsers/IniParser.h"
#include "core/parsers/KdePowerParser.h"
#include "core/parsers/LogindConfig.h"
#include "fuzz/FuzzCheck.h"

#include <cmath>

using namespace quellin;

// The INI dialects: logind.conf and its drop-ins, dnf-automatic's file, KDE's power profiles.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = fuzz::text(data, size);
    for (const auto& entry : IniParser::read(text)) {
        FUZZ_CHECK(!entry.key.empty() && entry.key.size() <= text.size());
    }
    // Starts from empty settings, so whatever is set afterwards came from this one text.
    LogindConfig::Settings settings;
    LogindConfig::apply(settings, text);
    FUZZ_CHECK(!settings.idleAction || LogindConfig::isAction(*settings.idleAction));
    FUZZ_CHECK(!settings.idleActionSeconds || *settings.idleActionSeconds >= 0);
    if (const auto seconds = LogindConfig::timeSpanSeconds(text)) {
        // An infinite span passes; NaN does not.
        FUZZ_CHECK(*seconds >= 0 && !std::isnan(*seconds));
    }
    // Plasma 6 gives a profile for any text, while Plasma 5 may give none.
    FUZZ_CHECK(KdePowerParser::plasma6(text).sleepMinutes >= 0);
    if (const auto profile = KdePowerParser::plasma5(text)) {
        FUZZ_CHECK(profile->sleepMinutes >= 0);
    }
    return 0;
}
