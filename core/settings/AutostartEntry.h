#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quellin {

/// Launch at login off macOS: an XDG autostart entry in the user's configuration folder.
namespace AutostartEntry {

/// The state of the login item, as the command line prints it.
enum class Status { notRegistered, enabled };

/// "not registered" or "enabled".
std::string_view statusWord(Status status);

/// ${XDG_CONFIG_HOME:-~/.config}/autostart/com.doravik.check.desktop
std::string defaultPath();

/// The desktop entry that starts `executablePath` at login, with our icon; a desktop
/// ignores it once no file is at `executablePath`.
std::string desktopEntry(std::string_view executablePath);

/// One argument of an Exec line, quoted so that no character of it is read as a field
/// code, a separator or an escape.
std::string execArgument(std::string_view argument);

/// Enabled when an entry exists at `entryPath` and desktops start it: an entry switched off
/// the way desktops write it (`Hidden=true`, or GNOME's `X-GNOME-Autostart-enabled=false`)
/// is not registered. What cannot be read (a FIFO, a folder, an unreadable file) is not
/// registered either, and is never waited on.
Status status(const std::string& entryPath);

/// Whether the entry `contents` is switched on: only the keys of its [Desktop Entry] group
/// count, spaces around "=" are ignored, and booleans read as the desktops' key-file
/// readers read them ("true" or "1").
bool startsAtLogin(std::string_view contents);

/// Why the entry at `entryPath` cannot be read, as a message naming it; nothing when it is
/// missing (not registered) or readable.
std::optional<std::string> readProblem(const std::string& entryPath);

/// Writes (on) or removes (off) the entry; nothing when that worked, else the reason. Off
/// removes it only while it is enabled, so an entry the owner switched off in the desktop's
/// settings stays as they left it. A program whose path is not UTF-8 or holds "%" is
/// refused and nothing is written: desktops skip such an entry (GLib looks for the program
/// at the path before its "%%" escape is undone, and finds nothing there).
std::optional<std::string> set(bool on, const std::string& entryPath,
                               std::string_view executablePath);

} // namespace AutostartEntry

} // namespace quellin
