#pragma once

// Pending software updates as `softwareupdate --list --no-scan` prints them (standard error
// merged).

#include "core/model/Facts.h"

#include <optional>
#include <string_view>
#include <vector>

namespace quellin::SoftwareUpdateParser {

/// The updates listed as a "* Label:" line followed by its "Title:" details line, in order.
/// An update restarts the Mac when its "Action" contains "restart" (case ignored), or, with
/// no action given, when its title begins with "macOS". Without any update: the empty list
/// when the tool said "No new software available", nothing for output it cannot place.
std::optional<std::vector<PendingUpdate>> pending(std::string_view output);

} // namespace quellin::SoftwareUpdateParser
