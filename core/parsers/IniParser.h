#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quellin::IniParser {

/// One key=value line of an INI-style file, under the section it stands in.
struct Entry {
    std::string section; ///< the text between the header's first "[" and its last "]"
    std::string key;
    std::string value;
    bool operator==(const Entry&) const = default;
};

/// The entries of an INI-style file in their order: systemd's configuration files (logind.conf
/// and its drop-ins), dnf-automatic's automatic.conf and KDE's configuration files. Lines
/// starting with # or ; are comments; white space around keys, "=" and values goes; a line
/// ending in a backslash goes on in the next line that is not a comment (systemd's rule),
/// with a space for the backslash; CRLF line ends read as LF. Lines before the first header
/// have the empty section; lines without "=" are passed over.
std::vector<Entry> read(std::string_view text);

/// The last value of `key` in `section`, or nothing.
const std::string* lastValue(const std::vector<Entry>& entries, std::string_view section,
                             std::string_view key);

} // namespace quellin::IniParser
