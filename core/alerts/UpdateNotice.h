#pragma once

// The notification that an update which restarts this Mac is waiting.

#include "core/base/Lang.h"
#include "core/model/Facts.h"

#include <optional>
#include <string>
#include <vector>

namespace quellin::UpdateNotice {

/// The labels of the updates that restart the Mac, sorted and joined with "|"; nothing
/// when none does.
std::optional<std::string> key(const std::vector<PendingUpdate>& updates);

/// True when some update restarts the Mac and that set differs from the one announced last
/// (or none was), so each new set is announced once.
bool shouldAnnounce(const std::vector<PendingUpdate>& updates,
                    const std::optional<std::string>& announced);

/// The notification's title.
std::string title(Lang lang);

/// The names of the restarting updates, then what to do before installing them.
std::string body(const std::vector<PendingUpdate>& updates, Lang lang);

/// The first restarting update's title, with how many more there are; empty when none.
std::string names(const std::vector<PendingUpdate>& updates, Lang lang);

} // namespace quellin::UpdateNotice
