#pragma once

#include <set>
#include <string_view>

namespace quellin::SshdConfigParser {

/// The ports OpenSSH's sshd listens on with the sshd_config text: every Port line before the
/// first Match block (keywords in any case, "Port 2222" or "Port=2222"), or 22 without one.
/// Include files are not followed.
std::set<int> ports(std::string_view sshdConfig);

} // namespace quellin::SshdConfigParser
