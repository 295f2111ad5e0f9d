#pragma once

#include "core/alerts/TailscaleRecovery.h"
#include "core/base/Lang.h"
#include "core/base/Platform.h"
#include "core/base/Time.h"
#include "core/model/Facts.h"
#include "core/model/Report.h"
#include "core/model/UnlockGuide.h"
#include "core/restart/SafeRestart.h"

#include <optional>
#include <string>
#include <vector>

namespace quellin {

class Preferences;
class System;
class CollectorCaches;

/// Everything one check run produces.
struct Snapshot {
    Report report;
    UnlockGuide guide;
    SafeRestart::Availability safeRestart = SafeRestart::Availability::unknown;
    std::string userName;
    std::optional<TailscaleRecovery::Action> tailscaleNeeds;
    bool tailscaleUp = false;
    std::string tailscaleSummary;
    std::optional<std::vector<PendingUpdate>> pendingUpdates;
    std::optional<bool> backupRunning;
    /// The computer the check read: its restart offers and texts follow it.
    Platform platform = Platform::mac;
};

/// Evaluates given facts without touching the system or the stored preferences.
Snapshot snapshot(const Facts& facts, const LocalIdentity& identity, Lang lang, Time now);

/// The owner's stored answers laid over collected facts.
Facts withStoredAnswers(Facts facts, const Preferences& preferences);

/// One check of `system` at `now`: collect, overlay the stored answers, evaluate. The
/// collector's caches are dated from `now`.
Snapshot snapshot(const System& system, const Preferences& preferences, CollectorCaches& caches,
                  Lang lang, Time now);

/// One check of this machine (or of the simulated Mac QUELLIN_SYSTEM_ROOT names) with the
/// user's stored preferences and the process-wide caches: `LiveCheck().snapshot(lang, now)`.
Snapshot snapshot(Lang lang, Time now);

/// The report of `snapshot(lang, now)`.
Report runChecks(Lang lang, Time now);

} // namespace quellin
