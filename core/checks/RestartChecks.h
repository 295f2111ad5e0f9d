#pragma once

#include "core/base/Lang.h"
#include "core/base/Time.h"
#include "core/model/Facts.h"
#include "core/model/Report.h"

#include <optional>
#include <vector>

/// The checks of the `restart` group: where an unattended restart leaves this Mac and what is
/// about to cause one. Each reads only its own facts; a check that does not apply gives
/// nothing.
namespace quellin::RestartChecks {

/// Always present: what a restart leads to. With FileVault on a Mac that can be unlocked
/// over SSH, the three preparation steps of the unlock guide (built without an identity,
/// `now` only for the relay's key) are attached.
CheckResult rebootLogin(const Facts& facts, Lang lang, Time now);

/// Present only while a key left from the menu waits for the next restart (`keyHeld`).
std::optional<CheckResult> keyDeposit(const Facts& facts, Lang lang);

/// Present only while Time Machine backs up and FileVault is on or unknown.
std::optional<CheckResult> backupRunning(const Facts& facts, Lang lang);

/// Present only on a desktop Mac (no battery): whether it starts again after a power cut.
std::optional<CheckResult> powerRestart(const Facts& facts, Lang lang);

/// Always present: whether macOS installs updates, and so restarts, by itself.
CheckResult osUpdate(const Facts& facts, Lang lang);

/// Present only when FileVault is on or unknown and an update that restarts is waiting.
std::optional<CheckResult> updateWaiting(const Facts& facts, Lang lang);

/// The present restart checks in their fixed order: rebootLogin, keyDeposit, backupRunning,
/// powerRestart, osUpdate, updateWaiting.
std::vector<CheckResult> all(const Facts& facts, Lang lang, Time now);

} // namespace quellin::RestartChecks
