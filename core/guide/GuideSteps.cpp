/*
 * Puts the three preparation steps together, leaving Linux to `LinuxGuide`, and supplies the
 * quotation marks the guide texts share.
 */
#include "core/guide/GuideSteps.h"

#include "core/guide/Guide.h"
#include "core/guide/LinuxGuide.h"

namespace quellin::Guide {

std::string quoted(std::string_view name, Lang lang) {
    const std::string text(name);
    return lang == Lang::ja ? "「" + text + "」" : "\"" + text + "\"";
}

std::vector<GuideStep> steps(const Facts& facts, const std::optional<LocalIdentity>& identity,
                             Lang lang, Time now) {
    if (facts.linuxFacts) {
        return LinuxGuide::steps(facts, *facts.linuxFacts, identity, lang, now);
    }
    // The order is fixed because `renderLines` numbers the steps by their position.
    return {remoteLoginStep(facts, identity, lang), networkStep(facts, identity, lang),
            relayStep(facts, identity, lang, now)};
}

} // namespace quellin::Guide
