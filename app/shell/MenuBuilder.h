#pragma once

#include "app/shell/MenuItem.h"
#include "core/base/Lang.h"
#include "core/model/Report.h"
#include "core/platform/System.h"
#include "core/restart/SafeRestart.h"
#include "core/settings/Preferences.h"

#include <optional>
#include <string>
#include <vector>

namespace quellin {

/// Everything the status menu shows, gathered by the application.
struct MenuInputs {
    std::optional<Report> report;
    CheckIDSet accepted;
    Lang lang = Lang::en;
    SafeRestart::Availability safeRestart = SafeRestart::Availability::unknown;
    bool notifyProblems = false;
    bool restartTailscale = false;
    std::optional<Preferences::TailscaleRecoveryRecord> lastRecovery;
    bool launchAtLogin = false;
    OSVersion os; ///< the running system, for the version line
    /// The time of the last check in the owner's short time format; used with a report.
    std::string lastCheckedTime;
};

/// The items of the status menu, with the checks and steps their tags point into.
struct BuiltMenu {
    std::vector<MenuItem> items;
    std::vector<CheckResult> shownChecks;
    std::vector<CheckStep> shownSteps;
};

namespace MenuBuilder {

/// The rows of the report (or "Checking…" without one), then the fixed block of commands
/// and switches.
BuiltMenu build(const MenuInputs& inputs);

} // namespace MenuBuilder

} // namespace quellin
