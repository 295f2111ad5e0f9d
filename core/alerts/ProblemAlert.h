#pragma once

#include "core/base/Lang.h"
#include "core/base/Time.h"
#include "core/model/Report.h"

#include <map>
#include <string>
#include <vector>

/// Decides which worsened checks to tell the owner about, and words the notifications.
/// A problem is announced once, after it has lasted `settleSeconds`; one that goes away
/// and comes back is announced again.
namespace quellin::ProblemAlert {

/// How long a problem must have been present before it is announced.
inline constexpr double settleSeconds = 45;

/// What the alert remembers between checks.
struct State {
    /// When each current problem was first seen in its current run, on the steady clock:
    /// setting the system's clock neither hastens nor holds back an announcement.
    std::map<CheckID, SteadyTime> firstSeen;
    /// Problems already announced that are still problems; this is what is persisted.
    CheckIDSet announced;

    /// A state that counts every one of `results` as already announced, with no first-seen
    /// times: what exists when notifications are switched on is not news.
    static State knowing(const std::vector<CheckResult>& results);

    bool operator==(const State&) const = default;
};

/// One step's outcome: the problems to announce now, in their given order, and the state
/// to keep.
struct StepResult {
    std::vector<CheckResult> announce;
    State next;

    bool operator==(const StepResult&) const = default;
};

/// The report's results, in report order, that are problems: every `fail`, and every
/// `warn` whose id is not accepted. `ok` and `info` never are.
std::vector<CheckResult> problems(const Report& report, const CheckIDSet& accepted);

/// Advances the alert by one check with the current `problems` at `now` (steady clock). A problem
/// is announced once it has been present for at least `settleSeconds`, never in the step that first
/// sees it; problems that went away are forgotten.
StepResult step(const State& state, const std::vector<CheckResult>& problems, SteadyTime now);

/// The title of the menu switch.
std::string menuTitle(Lang lang);

/// The notification title for a non-empty list of announced problems.
std::string title(const std::vector<CheckResult>& announce, Lang lang);
/// The notification body: failures first, at most three problems with their undone steps,
/// then how many more there are.
std::string body(const std::vector<CheckResult>& announce, Lang lang);

/// The notification posted right after notifications are switched on.
std::string confirmationTitle(Lang lang);
std::string confirmationBody(Lang lang);

/// The dialog shown when the system refuses permission to notify.
std::string deniedTitle(Lang lang);
std::string deniedBody(Lang lang);

} // namespace quellin::ProblemAlert
