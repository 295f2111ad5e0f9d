#pragma once

#include "app/shell/alerts/ChoiceAlert.h"
#include "core/base/Lang.h"

#include <string>

/// The alerts around writing and running a restart script.
namespace quellin::ScriptDialogs {

/// The script could not be written; `reason` says why.
Alert failed(const std::string& reason, Lang lang);
/// The script is at `path` but no terminal was found: how to run it by hand. The choice
/// `true` copies `command`.
ChoiceAlert<bool> noTerminal(const std::string& path, const std::string& command, Lang lang);
/// The script is at `path` but needs `interpreter`, which is not installed: what to install
/// and how to run it then. The choice `true` copies `command`.
ChoiceAlert<bool> noInterpreter(const std::string& interpreter, const std::string& path,
                                const std::string& command, Lang lang);

} // namespace quellin::ScriptDialogs
