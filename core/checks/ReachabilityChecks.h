#pragma once

#include "core/base/Lang.h"
#include "core/model/Facts.h"
#include "core/model/Report.h"

#include <optional>

/// The checks of the `now` group: can this Mac be reached from outside right now.
namespace quellin::ReachabilityChecks {

/// Idle sleep on power, from `acSleepMinutes`: never sleeping is `ok`, any other number of
/// minutes `fail`, unreadable `info`.
CheckResult sleep(const Facts& facts, Lang lang);

/// Sleep with the lid closed; only a notebook (`hasBattery`) has this check, so a desktop
/// gets nothing. `ok` when sleep is disabled altogether, else `info`.
std::optional<CheckResult> lid(const Facts& facts, Lang lang);

/// A network route out, from `networkUp`: `ok`, `fail` without one, `info` when unknown.
CheckResult network(const Facts& facts, Lang lang);

/// Whether Tailscale runs and is connected; Tailscale's health messages are appended to
/// the detail where they help. Does not look at the key's expiry.
CheckResult tailscale(const Facts& facts, Lang lang);

/// Whether any way in is on (Screen Sharing, Remote Login, a remote-desktop host): `ok`
/// naming them, `fail` when there is none.
CheckResult door(const Facts& facts, Lang lang);

} // namespace quellin::ReachabilityChecks
