#include "core/settings/AutostartEntry.h"

#include "core/base/Files.h"
#include "core/base/Product.h"
#include "core/base/TextLines.h"
#include "core/base/UserFolders.h"
#include "core/base/Utf8.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace quellin::AutostartEntry {

namespace {
// A desktop entry is a few lines; anything larger is not ours.
constexpr std::size_t entryReadLimit = 1u << 20;
} // namespace

std::string_view statusWord(Status status) {
    switch (status) {
    case Status::notRegistered:
        return "not registered";
    case Status::enabled:
        return "enabled";
    }
    return "not registered";
}

std::string defaultPath() {
    return configFolder() + "/autostart/" + std::string(Product::identifier) + ".desktop";
}

std::string execArgument(std::string_view argument) {
    // Inside double quotes the Exec rules reserve " ` $ and \ (escaped with a backslash)
    // and % (doubled); the value as a whole then escapes every backslash once more.
    std::string quoted = "\"";
    for (const char c : argument) {
        switch (c) {
        case '"':
        case '`':
        case '$':
            quoted += "\\\\";
            quoted += c;
            break;
        case '\\':
            quoted += "\\\\\\\\";
            break;
        case '%':
            quoted += "%%";
            break;
        case '\n':
            quoted += "\\n";
            break;
        default:
            quoted += c;
        }
    }
    return quoted + "\"";
}

namespace {

// A plain string value of a desktop entry: backslash and the control characters that end
// or bend a line are escaped; nothing else is special there.
std::string stringValue(std::string_view value) {
    std::string escaped;
    for (const char c : value) {
        switch (c) {
        case '\\':
            escaped += "\\\\";
            break;
        case '\n':
            escaped += "\\n";
            break;
        case '\t':
            escaped += "\\t";
            break;
        case '\r':
            escaped += "\\r";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// Why no entry that desktops start can name the program at `executablePath`; nothing when
// one can.
std::optional<std::string> unsuitableProgram(std::string_view executablePath) {
    if (!isWellFormedUtf8(executablePath)) {
        return "the program's path is not valid UTF-8, which an autostart entry cannot hold: " +
               decodeUtf8(executablePath);
    }
    if (executablePath.find('%') != std::string_view::npos) {
        return "the program's path contains \"%\", which desktops do not start from an autostart "
               "entry: " +
               std::string(executablePath);
    }
    return std::nullopt;
}

} // namespace

std::string desktopEntry(std::string_view executablePath) {
    // TryExec makes the desktop skip the entry once that program is gone (uninstalled or
    // moved), rather than try to start a missing file at every login.
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" +
           std::string(Product::name) +
           "\n"
           "Icon=" +
           std::string(Product::identifier) +
           "\n"
           "Exec=" +
           execArgument(executablePath) +
           "\n"
           "TryExec=" +
           stringValue(executablePath) +
           "\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

bool startsAtLogin(std::string_view contents) {
    bool inEntryGroup = false;
    for (const auto line : lines(contents)) {
        const auto trimmed = fullyTrimmed(line);
        if (trimmed.starts_with('[')) {
            inEntryGroup = trimmed == "[Desktop Entry]";
            continue;
        }
        const auto equals = trimmed.find('=');
        if (!inEntryGroup || equals == std::string_view::npos) {
            continue;
        }
        const auto key = whitespaceTrimmed(trimmed.substr(0, equals));
        const auto value = whitespaceTrimmed(trimmed.substr(equals + 1));
        const bool yes = value == "true" || value == "1";
        const bool no = value == "false" || value == "0";
        if ((key == "Hidden" && yes) || (key == "X-GNOME-Autostart-enabled" && no)) {
            return false;
        }
    }
    return true;
}

Status status(const std::string& entryPath) {
    const auto entry = readWholeFile(entryPath, entryReadLimit);
    return entry && startsAtLogin(*entry) ? Status::enabled : Status::notRegistered;
}

std::optional<std::string> readProblem(const std::string& entryPath) {
    const auto contents = readFile(entryPath, entryReadLimit);
    if (contents.status == FileStatus::read || contents.status == FileStatus::missing) {
        return std::nullopt;
    }
    return entryPath + " " + quellin::readProblem(contents);
}

std::optional<std::string> set(bool on, const std::string& entryPath,
                               std::string_view executablePath) {
    if (!on) {
        // An entry switched off by its owner stays: with the same name as an entry of the
        // system's autostart folder, removing it would switch that one on.
        if (status(entryPath) == Status::enabled && ::unlink(entryPath.c_str()) != 0 &&
            errno != ENOENT) {
            return std::string(std::strerror(errno));
        }
        return std::nullopt;
    }
    if (const auto unsuitable = unsuitableProgram(executablePath)) {
        return unsuitable;
    }
    if (!makeFolders(parentFolder(entryPath))) {
        return "could not create " + parentFolder(entryPath);
    }
    if (!replaceFileAtomically(entryPath, desktopEntry(executablePath))) {
        return "could not write " + entryPath;
    }
    return std::nullopt;
}

} // namespace quellin::AutostartEntry
