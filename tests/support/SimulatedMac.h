#pragma once

// Builds a simulated Mac in a temporary folder: tools are small shell scripts that print
// captured output, files are written under the root, and platform.json holds the rest.

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace quellin::testing {

class SimulatedMac {
  public:
    SimulatedMac() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "simulated-mac-XXXXXX").string();
        m_root = ::mkdtemp(pattern.data());
    }
    ~SimulatedMac() {
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    SimulatedMac(const SimulatedMac&) = delete;
    SimulatedMac& operator=(const SimulatedMac&) = delete;

    const std::filesystem::path& root() const { return m_root; }

    /// Writes a file at the Mac's absolute `path` (e.g. "/Library/Preferences/x.plist").
    void file(const std::string& path, const std::string& contents) const {
        const auto target = m_root / path.substr(1);
        std::filesystem::create_directories(target.parent_path());
        std::ofstream(target, std::ios::binary) << contents;
    }

    /// An executable shell script at the Mac's `path` with `body` after the #! line.
    void tool(const std::string& path, const std::string& body) const {
        file(path, "#!/bin/sh\n" + body + "\n");
        ::chmod((m_root / path.substr(1)).c_str(), 0755);
    }

    /// A tool that prints `output` exactly (whatever its arguments) and exits with `status`.
    void printingTool(const std::string& path, const std::string& output, int status = 0) const {
        const auto capture = "/captures" + path + ".out";
        file(capture, output);
        tool(path,
             "cat '" + (m_root / capture.substr(1)).string() + "'\nexit " + std::to_string(status));
    }

    void platform(const std::string& json) const { file("/platform.json", json); }

    void osVersion(const std::string& productVersion) const {
        file("/System/Library/CoreServices/SystemVersion.plist",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
             "<key>ProductName</key><string>macOS</string><key>ProductVersion</key><string>" +
                 productVersion + "</string></dict></plist>\n");
    }

  private:
    std::filesystem::path m_root;
};

} // namespace quellin::testing
