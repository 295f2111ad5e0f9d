/*
 * Decides whether to hold back motion by asking two sources in turn: the gsettings tool, if the
 * search path has it, then the kdeglobals file. Each source answers true, false or nothing, and
 * only true settles the matter. A GNOME answer that welcomes animations therefore still leaves
 * KDE's file to be read, and two silent sources mean animations stay on.
 */
#include "app/platform/DesktopAnimations.h"

#include "core/base/Files.h"
#include "core/base/Numbers.h"
#include "core/base/TextLines.h"
#include "core/base/UserFolders.h"
#include "core/platform/CommandRunner.h"

#include <cstdlib>

namespace quellin::DesktopAnimations {

namespace {

std::optional<std::string> onPath(std::string_view searchPath, const std::string& name) {
    // Relative entries name folders below the current one, no place to take a tool from.
    for (const auto folder : split(searchPath, ':')) {
        const std::string candidate = std::string(folder) + "/" + name;
        if (folder.front() == '/' && CommandRunner::isExecutableFile(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

// A missing tool, a failed run, a nonzero exit status and unexpected output all end as nothing.
std::optional<bool> askGnome(std::string_view searchPath) {
    const auto gsettings = onPath(searchPath, "gsettings");
    if (!gsettings) {
        return std::nullopt;
    }
    const auto printed =
        CommandRunner::run(*gsettings, {"get", "org.gnome.desktop.interface", "enable-animations"},
                           false, {}, gsettingsSeconds);
    if (!printed || printed->status != 0) {
        return std::nullopt;
    }
    return gnomeReducesMotion(printed->output);
}

} // namespace

std::optional<bool> gnomeReducesMotion(std::string_view printed) {
    const auto answer = fullyTrimmed(printed);
    if (answer == "false") {
        return true;
    }
    if (answer == "true") {
        return false;
    }
    return std::nullopt;
}

// Each matching entry overwrites both flags. In [KDE], a factor of 0.5 followed by 0 gives true,
// while 0 followed by "abc" gives nothing, because the unreadable last entry also cancels the
// earlier number.
std::optional<bool> kdeReducesMotion(std::string_view kdeglobals) {
    bool inKdeGroup = false;
    bool readable = false;
    bool off = false;
    for (const auto rawLine : lines(kdeglobals)) {
        const auto line = fullyTrimmed(rawLine);
        if (line.starts_with('[')) {
            inKdeGroup = line == "[KDE]";
            continue;
        }
        const auto equals = line.find('=');
        // Lines without '=' must be skipped here, since npos + 1 below would wrap to 0 and take
        // the whole line as the value.
        if (!inKdeGroup || equals == std::string_view::npos ||
            whitespaceTrimmed(line.substr(0, equals)) != "AnimationDurationFactor") {
            continue;
        }
        const auto value = whitespaceTrimmed(line.substr(equals + 1));
        const auto factor = decimalNumber(value);
        // The last entry wins, as KDE reads the file.
        readable = factor.has_value();
        off = readable && *factor == 0;
    }
    return readable ? std::optional<bool>(off) : std::nullopt;
}

bool reduceMotion(std::string_view searchPath, const std::string& configFolder) {
    if (askGnome(searchPath).value_or(false)) {
        return true;
    }
    const auto kdeglobals = readWholeFile(configFolder + "/kdeglobals", 1u << 20);
    return kdeglobals && kdeReducesMotion(*kdeglobals).value_or(false);
}

bool reduceMotion() {
    const char* path = std::getenv("PATH");
    // getenv gives null for an unset variable, and a string_view must not be built from null.
    return reduceMotion(path ? path : "", configFolder());
}

} // namespace quellin::DesktopAnimations
