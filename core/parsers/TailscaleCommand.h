#pragma once

// Deciding Tailscale's state from cheap observations before asking Tailscale itself, and
// the environment every run of the Tailscale command carries.

#include "core/model/Facts.h"
#include "core/parsers/TailscaleParser.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace quellin::TailscaleCommand {

/// The state of Tailscale's VPN network extension in the system's VPN list.
enum class Link {
    connected,    ///< an extension line says "Connected"
    changing,     ///< "Connecting" or "Disconnecting"
    disconnected, ///< "Disconnected"
    unknown,      ///< another status word
    none,         ///< no line belongs to Tailscale
};

/// The extension's state from `scutil --nc list`: the first line naming
/// "io.tailscale.ipn." decides, except that any such line saying "Connected" wins. The
/// status word is the text inside the line's first parentheses; lines without them count
/// as not Tailscale's.
Link link(std::string_view scutilOutput);

/// The process names that mean Tailscale's app, extension or daemon runs.
const std::set<std::string, std::less<>>& processNames();

/// True when a process of `ps -axo comm` output is one of `processNames`.
bool isRunning(std::string_view processes);

/// What the link alone settles: a changing link is "Starting", a disconnected one is
/// "Stopped" unless a process list shows no Tailscale process (then not running), an
/// unknown one is unreadable. Connected or no link give nothing: ask the status.
std::optional<TailscaleState> state(Link link, std::optional<std::string_view> processes);

/// The state the status gives when it has one; otherwise unreadable when Tailscale runs
/// (or the process list is missing), not running when no Tailscale process is listed.
TailscaleState state(const std::optional<TailscaleStatus>& status,
                     std::optional<std::string_view> processes);

/// The environment entries added to every run of the Tailscale command.
const std::map<std::string, std::string, std::less<>>& environment();

} // namespace quellin::TailscaleCommand
