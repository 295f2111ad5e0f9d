#pragma once

#include "app/shell/alerts/ChoiceAlert.h"
#include "core/base/Lang.h"
#include "core/restart/SafeRestart.h"

#include <string>

/// The dialog of "Safe Restart…" and "Leave the Key for the Next Restart…".
namespace quellin::RestartDialog {

enum class Choice { run, copy, close };

/// `headline` and `explanation` for the offer; the buttons follow `availability`: run,
/// cancel and copy when it is available, close and copy when it is unknown, else only close.
ChoiceAlert<Choice> make(std::string headline, std::string explanation,
                         SafeRestart::Availability availability, Lang lang);

} // namespace quellin::RestartDialog
