#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quellin::ProcessListParser {

/// The file name of the process on one line of `ps -axo comm`: the last "/"-separated
/// piece of the whitespace-trimmed line, or the trimmed line itself when it has none.
std::string_view processName(std::string_view line);

/// The remote-desktop applications running (`RemoteDesktopHosts::byProcessName`), from
/// `ps -axo comm` output: sorted, no repeats.
std::vector<std::string> remoteApps(std::string_view psOutput);

/// The remote-desktop applications running on Linux (`RemoteDesktopHosts::byLinuxProcessName`)
/// from process names one a line, as /proc/PID/comm gives them: sorted, no repeats.
std::vector<std::string> linuxRemoteApps(std::string_view processNames);

} // namespace quellin::ProcessListParser
