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

/// The remote-desktop applications running, from `ps -axo comm` output: sorted, no repeats.
std::vector<std::string> remoteApps(std::string_view psOutput);

} // namespace quellin::ProcessListParser
