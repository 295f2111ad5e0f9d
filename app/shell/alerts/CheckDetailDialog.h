#pragma once

#include "app/shell/alerts/ChoiceAlert.h"
#include "core/base/Lang.h"
#include "core/model/Report.h"

/// The dialog that explains one check of the menu.
namespace quellin::CheckDetailDialog {

enum class Choice { openSettings, close, toggleAccepted };

/// The title, the detail and the fix of `result`; "Open Settings" only for a check that is
/// not ok and has a settings address; the accept switch only for a warning. `accepted`
/// counts only for a warning.
ChoiceAlert<Choice> make(const CheckResult& result, bool accepted, Lang lang);

} // namespace quellin::CheckDetailDialog
