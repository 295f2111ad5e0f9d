#pragma once

#include "core/base/Lang.h"
#include "core/model/Facts.h"
#include "core/model/Report.h"

#include <optional>

/// The checks of the `now` group on a Linux computer: the same ids and levels as on a Mac,
/// judged from Linux's own sources and worded for this computer.
namespace quellin::LinuxReachabilityChecks {

/// Masked sleep or no source that sleeps: never sleeps; else the soonest idle sleep fails.
CheckResult sleep(const Facts& facts, const LinuxFacts& linuxFacts, Lang lang);

/// Only on a notebook: what closing the lid does on power.
std::optional<CheckResult> lid(const Facts& facts, const LinuxFacts& linuxFacts, Lang lang);

CheckResult network(const Facts& facts, const LinuxFacts& linuxFacts, Lang lang);

/// Tailscale's state, with fixes for tailscaled and the tailscale command.
CheckResult tailscale(const Facts& facts, Lang lang);

/// The ways in: listening SSH, RDP and VNC, and the remote-desktop hosts running.
CheckResult door(const Facts& facts, const LinuxFacts& linuxFacts, Lang lang);

} // namespace quellin::LinuxReachabilityChecks
