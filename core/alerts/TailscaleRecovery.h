#pragma once

#include "core/base/Lang.h"
#include "core/base/Time.h"
#include "core/model/Facts.h"

#include <optional>
#include <string>
#include <string_view>

/// The watchdog that brings Tailscale back when it has stopped: which action a state calls
/// for, when to act, when to give up, and what to tell the owner. It only decides; carrying
/// out an action is the application's job.
namespace quellin::TailscaleRecovery {

/// What the watchdog can do to Tailscale.
enum class Action {
    launch,  ///< open the Tailscale app
    connect, ///< tell Tailscale to connect, as its "up" command does
};

/// Wait after an outage is first seen before the first action, and before an action that
/// differs from the previous one.
inline constexpr double settleSeconds = 30;
/// Wait after an action before the same action is started again.
inline constexpr double retrySeconds = 300;
/// Actions started per outage.
inline constexpr int maxAttempts = 3;
/// Wait after the last allowed action before giving up.
inline constexpr double verdictSeconds = 90;

/// Where the watchdog stands in the current outage. A default-constructed state is fresh.
/// Kept in memory only; it does not outlive the process. Its times are on the steady clock,
/// so setting the system's clock changes no wait.
struct State {
    std::optional<SteadyTime> downSince;   ///< when the outage was first seen needing an action
    int attempts = 0;                      ///< actions started in this outage
    std::optional<SteadyTime> lastAttempt; ///< when the last action was started
    std::optional<Action> lastAction;
    bool saidGaveUp = false; ///< the give-up notice for this outage was produced

    bool operator==(const State&) const = default;
};

/// What to tell the owner at the end of an outage, or when recovery gives up.
struct Notice {
    enum class Kind { cameBack, gaveUp };

    Kind kind = Kind::cameBack;
    int attempts = 0; ///< actions started in the outage
    Action last = Action::launch;

    static Notice cameBack(int attempts, Action last) { return {Kind::cameBack, attempts, last}; }
    static Notice gaveUp(int attempts, Action last) { return {Kind::gaveUp, attempts, last}; }

    bool operator==(const Notice&) const = default;
};

/// One step's decision: what to start now, what to tell, and the state to keep.
struct StepResult {
    std::optional<Action> act;
    std::optional<Notice> notice;
    State next;

    bool operator==(const StepResult&) const = default;
};

/// `connect` for a running Tailscale whose state word is exactly "Stopped", `launch` when
/// nothing of Tailscale runs, nothing otherwise (including a Tailscale that needs a login).
std::optional<Action> action(const TailscaleState& state);

/// True exactly when Tailscale runs with state word "Running" and this Mac is online.
bool isUp(const TailscaleState& state);

/// A one-line summary for the log: "not installed", "not running", "unreadable", or the
/// state word followed by " online" / " offline".
std::string summary(const TailscaleState& state);

/// Advances the watchdog by one check. `needed` is what the current Tailscale state calls
/// for, `up` whether Tailscale is up, `now` the time of the check on the steady clock.
/// Pure: the same arguments always give the same result.
StepResult step(const State& state, std::optional<Action> needed, bool up, SteadyTime now);

/// The title of the menu switch.
std::string menuTitle(Lang lang);
/// The message of the dialog that switches the watchdog on.
std::string headline(Lang lang);
/// The explanation in that dialog.
std::string explanation(Lang lang);

/// The notification title for a notice.
std::string title(const Notice& notice, Lang lang);
/// The notification body for a notice.
std::string body(const Notice& notice, Lang lang);

/// The menu line naming the last successful action and when it was carried out.
std::string lastLine(Action action, Time at, Lang lang);

/// "launch" or "connect"; the stored form of the last successful action.
std::string_view rawValue(Action action);
/// Exactly "launch" or "connect"; anything else gives nothing.
std::optional<Action> parseAction(std::string_view raw);

} // namespace quellin::TailscaleRecovery
