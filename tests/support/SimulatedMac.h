#pragma once

// Builds a simulated Mac in a temporary folder: tools are small shell scripts that print
// captured output, files are written under the root, and platform.json holds the rest.

#include "tests/support/FileContents.h"
#include "tests/support/TemporaryFolder.h"

#include <filesystem>
#include <string>

namespace quellin::testing {

class SimulatedMac {
  public:
    SimulatedMac() : m_root("simulated-mac") {}

    const std::filesystem::path& root() const { return m_root.path(); }

    /// Writes a file at the Mac's absolute `path` (e.g. "/Library/Preferences/x.plist").
    void file(const std::string& path, const std::string& contents) const {
        writeFile(m_root / path.substr(1), contents);
    }

    /// An executable shell script at the Mac's `path` with `body` after the #! line.
    void tool(const std::string& path, const std::string& body) const {
        using std::filesystem::perms;
        writeScript(m_root / path.substr(1), "#!/bin/sh\n" + body + "\n",
                    perms::owner_all | perms::group_read | perms::group_exec | perms::others_read |
                        perms::others_exec);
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
    TemporaryFolder m_root;
};

} // namespace quellin::testing
