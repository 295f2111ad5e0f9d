#pragma once

#include "core/model/LinuxFacts.h"

#include <optional>
#include <string_view>

namespace quellin::SystemctlParser {

/// The state of one unit from the output of `systemctl is-enabled UNIT` with standard error
/// merged: the word systemd prints, or its message for a unit it cannot find. Nothing for
/// anything else — the message of a system without systemd, an empty answer, several words.
std::optional<UnitState> unitState(std::string_view output);

} // namespace quellin::SystemctlParser
