#pragma once

#include "core/base/Lang.h"
#include "core/model/Facts.h"
#include "core/model/Report.h"

#include <vector>

/// What unlocking an encrypted Linux computer from outside takes, as three steps read from
/// the facts alone: an SSH server in the boot image with the owner's key, the boot image on
/// the network, and a way onto the home network from outside.
namespace quellin::LinuxUnlockSteps {

/// The three steps, in that order, each done or not with what the facts say and, when not
/// done, the fix.
std::vector<CheckStep> steps(const Facts& facts, const LinuxFacts& linuxFacts, Lang lang);

/// The boot image's SSH tool by its package name (dropbear-initramfs, tinyssh, dracut-sshd).
std::string toolName(BootSSHTool tool);

} // namespace quellin::LinuxUnlockSteps
