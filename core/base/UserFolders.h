#pragma once

#include <string>

namespace quellin {

/// The user's home folder: $HOME when it is absolute, else the password database's entry.
std::string homeFolder();

/// The user's configuration folder: $XDG_CONFIG_HOME when it is absolute, else ~/.config.
std::string configFolder();

} // namespace quellin
