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

/// On Linux: the process name as /proc/PID/comm holds it (the kernel keeps its first 15
/// bytes) → the remote-desktop host it belongs to.
inline const std::map<std::string, std::string, std::less<>>& byLinuxProcessName() {
    static const std::map<std::string, std::string, std::less<>> table{
        {"xrdp", "xrdp"},
        {"gnome-remote-de", "GNOME Remote Desktop"},
        {"krdpserver", "KRdp"},
        {"x11vnc", "x11vnc"},
        {"wayvnc", "wayvnc"},
        {"krfb", "Krfb"},
        {"Xvnc", "Xvnc"},
        {"Xtigervnc", "TigerVNC"},
        {"vino-server", "Vino"},
        {"rustdesk", "RustDesk"},
        {"anydesk", "AnyDesk"},
        {"teamviewerd", "TeamViewer"},
        {"nxserver.bin", "NoMachine"},
        {"nxd", "NoMachine"},
        {"sunshine", "Sunshine"},
        {"remoting_me2me_", "Chrome Remote Desktop"},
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
