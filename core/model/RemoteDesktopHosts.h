#pragma once

// The remote-desktop hosts this product knows: which process belongs to which application,
// and which of them reach the login screen after a restart. The process-list reader and the
// facts both read these tables.

#include <map>
#include <string>

namespace quellin::RemoteDesktopHosts {

/// Process file name → the remote-desktop application it belongs to.
inline const std::map<std::string, std::string, std::less<>>& byProcessName() {
    static const std::map<std::string, std::string, std::less<>> table{
        {"JumpConnect", "Jump Desktop Connect"},
        {"remoting_me2me_host", "Chrome Remote Desktop"},
        {"parsecd", "Parsec"},
        {"RustDesk", "RustDesk"},
        {"AnyDesk", "AnyDesk"},
        {"TeamViewer_Service", "TeamViewer"},
        {"Splashtop Streamer", "Splashtop"},
        {"SRStreamer", "Splashtop"},
        {"Screens Connect", "Screens Connect"},
    };
    return table;
}

/// Application name (as `Facts::remoteApps` gives it) → the shorter name used when it
/// reaches the login screen after a restart. Applications without a row do not.
inline const std::map<std::string, std::string, std::less<>>& reachingLoginScreen() {
    static const std::map<std::string, std::string, std::less<>> table{
        {"Jump Desktop Connect", "Jump Desktop"},
    };
    return table;
}

} // namespace quellin::RemoteDesktopHosts
