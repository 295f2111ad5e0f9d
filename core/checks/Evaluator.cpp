/*
 * Turns one set of facts into an ordered list of results, choosing between two parallel sequences:
 * facts that carry Linux facts go through the Linux checks, all others through the Mac checks.
 * Both sequences run in the same order, reachability first, then restart, then the Tailscale key
 * and the disk. A check without an outcome leaves no entry, and nothing is kept between calls.
 */
#include "core/checks/Evaluator.h"

#include "core/checks/AwayChecks.h"
#include "core/checks/LinuxAwayChecks.h"
#include "core/checks/LinuxReachabilityChecks.h"
#include "core/checks/LinuxRestartChecks.h"
#include "core/checks/ReachabilityChecks.h"
#include "core/checks/RestartChecks.h"

#include <utility>

namespace quellin::Evaluator {

namespace {

// The same checks in the same order on a Linux computer, judged from its own facts.
std::vector<CheckResult> evaluateLinux(const Facts& facts, const LinuxFacts& linuxFacts, Lang lang,
                                       Time now) {
    std::vector<CheckResult> results;
    // Taking an optional lets checks that return a plain CheckResult and checks that may return
    // nothing share one path; a plain result converts to a filled optional, so it is not dropped.
    const auto append = [&results](std::optional<CheckResult> outcome) {
        if (outcome) {
            results.push_back(std::move(*outcome));
        }
    };
    append(LinuxReachabilityChecks::sleep(facts, linuxFacts, lang));
    append(LinuxReachabilityChecks::lid(facts, linuxFacts, lang));
    append(LinuxReachabilityChecks::network(facts, linuxFacts, lang));
    append(LinuxReachabilityChecks::tailscale(facts, lang));
    append(LinuxReachabilityChecks::door(facts, linuxFacts, lang));
    // The restart checks come as a finished list that already leaves out those that do not apply,
    // so the entries are moved over without a test.
    for (auto& restart : LinuxRestartChecks::all(facts, linuxFacts, lang, now)) {
        results.push_back(std::move(restart));
    }
    append(LinuxAwayChecks::tailscaleKey(facts, lang, now));
    append(LinuxAwayChecks::disk(facts, linuxFacts, lang));
    return results;
}

} // namespace

std::vector<CheckResult> evaluate(const Facts& facts, Lang lang, Time now) {
    if (facts.linuxFacts) {
        return evaluateLinux(facts, *facts.linuxFacts, lang, now);
    }
    std::vector<CheckResult> results;
    const auto append = [&results](std::optional<CheckResult> outcome) {
        if (outcome) {
            results.push_back(std::move(*outcome));
        }
    };

    // Reachable right now?
    append(ReachabilityChecks::sleep(facts, lang));
    append(ReachabilityChecks::lid(facts, lang));
    append(ReachabilityChecks::network(facts, lang));
    append(ReachabilityChecks::tailscale(facts, lang));
    append(ReachabilityChecks::door(facts, lang));

    // Can you get back in after a restart?
    for (auto& restart : RestartChecks::all(facts, lang, now)) {
        results.push_back(std::move(restart));
    }

    // Other things that could cut it off.
    append(AwayChecks::tailscaleKey(facts, lang, now));
    append(AwayChecks::disk(facts, lang));

    return results;
}

} // namespace quellin::Evaluator
