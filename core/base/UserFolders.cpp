/*
 * Finds the user's home and configuration folders, taking an environment variable only when it
 * holds an absolute path.
 */
#include "core/base/UserFolders.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace quellin {

std::string homeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        return home;
    }
    // Looks up the effective user, whose id can differ from that of the user who started the
    // program.
    if (const passwd* entry = getpwuid(geteuid()); entry != nullptr && entry->pw_dir != nullptr) {
        return entry->pw_dir;
    }
    return "/tmp";
}

std::string configFolder() {
    // Relative values are invalid for XDG_CONFIG_HOME and are ignored.
    if (const char* config = std::getenv("XDG_CONFIG_HOME");
        config != nullptr && config[0] == '/') {
        return config;
    }
    return homeFolder() + "/.config";
}

} // namespace quellin
