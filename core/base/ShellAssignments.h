#pragma once

// The shell-style configuration files of Linux: os-release, initramfs.conf, the boot image's
// dropbear.conf, /etc/default/*. Their programs source them with sh, so their values follow
// the shell's quoting.

#include <map>
#include <set>
#include <string>
#include <string_view>

namespace quellin {

/// The variables a file of NAME=value lines assigns, as sh would leave them after sourcing it.
struct ShellAssignments {
    /// Each variable at its last plain assignment.
    std::map<std::string, std::string, std::less<>> values;
    /// Variables whose last assignment needs the shell to run something ($…, `…`) or does
    /// not end: their value cannot be known by reading.
    std::set<std::string, std::less<>> unknown;

    /// The value of `name`, or nothing when it is unassigned or unknown.
    const std::string* find(std::string_view name) const;

    bool operator==(const ShellAssignments&) const = default;
};

/// Reads `text` as sh would source it, without running anything: single quotes keep every
/// byte, double quotes undo \" \\ \$ \` and join lines after a backslash, a backslash outside
/// quotes keeps the next byte; `export` and `readonly` before names are passed over; comments
/// (# at the start of a word) and blank lines are skipped. A line that runs a command assigns
/// nothing (assignments before a command word only reach that command). CRLF line ends read
/// as LF.
ShellAssignments readShellAssignments(std::string_view text);

} // namespace quellin
