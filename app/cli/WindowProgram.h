#pragma once

#include <iosfwd>
#include <string>
#include <vector>

/// The window program: the part of doravik-check that loads the GUI toolkit (the menu-bar
/// application and the jobs that draw or show windows). It lives in the package's private
/// folder; the launcher in bin/, which runs the text jobs without the toolkit, hands those
/// jobs over to it. Free of the GUI toolkit.
namespace quellin::WindowProgram {

/// The places the launcher at `launcherPath` looks for the window program, in order: the
/// package's private folder of the prefix whose bin/ holds the launcher (installed), then
/// the launcher's own folder (a build tree).
std::vector<std::string> places(const std::string& launcherPath);

/// Replaces this process with the window program found first in `places`, given the same
/// `arguments` with the launcher's path first, so the process keeps its id, its standard
/// streams and its environment, and the window program knows the launcher. Returns only
/// when it could not be started, after saying why on `err`: 127 when no window program is
/// there, 126 when one is there but cannot be run.
int handOver(const std::string& launcherPath, const std::vector<std::string>& arguments,
             std::ostream& err);

/// The launcher's path as the window program learns it: its first argument when that is an
/// absolute path (as the launcher passes it), else `ownPath` (started by itself).
std::string launcherPath(const char* argument0, const std::string& ownPath);

} // namespace quellin::WindowProgram
