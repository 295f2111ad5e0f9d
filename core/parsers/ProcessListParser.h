#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace quellin::ProcessListParser {

/// Process file name → the remote-desktop application it belongs to.
const std::map<std::string, std::string, std::less<>>& remoteDesktopHosts();

/// Application name (as `remoteApps` gives it) → the shorter name used when it reaches
/// the login screen after a restart. Applications without a row do not.
const std::map<std::string, std::string, std::less<>>& reachesLoginScreen();

/// The file name of the process on one line of `ps -axo comm`: the last "/"-separated
/// piece of the whitespace-trimmed line, or the trimmed line itself when it has none.
std::string_view processName(std::string_view line);

/// The remote-desktop applications running, from `ps -axo comm` output: sorted, no repeats.
std::vector<std::string> remoteApps(std::string_view psOutput);

} // namespace quellin::ProcessListParser
