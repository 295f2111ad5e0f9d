/*
 * Runs a check from collection to result. The collector gathers facts and identity, the owner's
 * stored answers are laid over the facts, and the facts-only overload derives the report, guide
 * and restart offer from them. The shorter overloads end in that same path.
 */
#include "core/entry/Snapshot.h"

#include "core/checks/Evaluator.h"
#include "core/collect/Collector.h"
#include "core/entry/LiveCheck.h"
#include "core/guide/Guide.h"
#include "core/settings/Preferences.h"

#include <chrono>

namespace quellin {

Snapshot snapshot(const Facts& facts, const LocalIdentity& identity, Lang lang, Time now) {
    Snapshot result;
    result.report = Report{now, Evaluator::evaluate(facts, lang, now)};
    result.guide = Guide::build(facts, identity, lang, now);
    // Set after the build, since assigning result.guide replaces the whole guide.
    result.guide.loginScreenApps = facts.loginScreenApps();
    result.safeRestart = SafeRestart::availability(facts);
    result.userName = identity.userName;
    result.tailscaleNeeds = TailscaleRecovery::action(facts.tailscale);
    result.tailscaleUp = TailscaleRecovery::isUp(facts.tailscale);
    result.tailscaleSummary = TailscaleRecovery::summary(facts.tailscale);
    result.pendingUpdates = facts.pendingUpdates;
    result.backupRunning = facts.backupRunning;
    // The presence of Linux facts alone decides the platform.
    result.platform = facts.linuxFacts ? Platform::linuxComputer : Platform::mac;
    return result;
}

// Replaces these four fields whatever the collection put there. `facts` is a copy, so the caller's
// stay as collected.
Facts withStoredAnswers(Facts facts, const Preferences& preferences) {
    facts.otherWayIn = preferences.otherWayIn();
    facts.notedCardAddress = preferences.cardAddress();
    facts.rehearsedAt = preferences.rehearsedAt();
    facts.keyDepositedAt = preferences.keyDepositedAt();
    return facts;
}

Snapshot snapshot(const System& system, const Preferences& preferences, CollectorCaches& caches,
                  Lang lang, Time now) {
    // The caches are dated from the check's own time, moving on as the collection runs.
    const auto started = std::chrono::steady_clock::now();
    // Elapsed time comes from the steady clock, so a change of the wall clock during collection
    // does not shift it: 3 seconds in, the clock reads `now` + 3 s, while the report keeps `now`.
    const Collector::Clock clock = [now, started] {
        return now + (std::chrono::steady_clock::now() - started);
    };
    const auto collection = Collector(system, caches, clock).snapshot();
    return snapshot(withStoredAnswers(collection.facts, preferences), collection.identity, lang,
                    now);
}

Snapshot snapshot(Lang lang, Time now) {
    return LiveCheck().snapshot(lang, now);
}

Report runChecks(Lang lang, Time now) {
    return snapshot(lang, now).report;
}

} // namespace quellin
