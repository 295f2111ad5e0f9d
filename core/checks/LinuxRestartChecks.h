#pragma once

#include "core/base/Lang.h"
#include "core/base/Time.h"
#include "core/model/Facts.h"
#include "core/model/Report.h"

#include <optional>
#include <vector>

/// The checks of the `restart` group on a Linux computer: what an unattended restart leads to
/// (an encrypted root and the boot image's SSH; what starts at boot), the firmware's power
/// setting, automatic updates and a restart that waits. There is no key to leave and no
/// backup to wait for, so `keyDeposit` and `backupRunning` are never listed.
namespace quellin::LinuxRestartChecks {

/// Always present. With an encrypted root that needs a person and a boot image that can carry
/// an SSH server, the guide's three unlock steps are attached and decide the verdict. `now`
/// is used only for the days left on the relay's key.
CheckResult rebootLogin(const Facts& facts, const LinuxFacts& linuxFacts, Lang lang, Time now);

/// Only on a desktop: the firmware decides, and Linux cannot read it.
std::optional<CheckResult> powerRestart(const Facts& facts, Lang lang);

/// Always present: whether updates restart this computer by themselves.
CheckResult osUpdate(const LinuxFacts& linuxFacts, Lang lang);

/// Only when an update waits for a restart (run/reboot-required) and the restart could stop
/// at the passphrase prompt (or whether it would could not be read).
std::optional<CheckResult> updateWaiting(const LinuxFacts& linuxFacts, Lang lang);

/// The present restart checks in their fixed order.
std::vector<CheckResult> all(const Facts& facts, const LinuxFacts& linuxFacts, Lang lang, Time now);

} // namespace quellin::LinuxRestartChecks
