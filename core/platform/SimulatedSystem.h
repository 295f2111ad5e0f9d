#pragma once

#include "core/platform/SimulatedPlatform.h"
#include "core/platform/System.h"

namespace quellin {

/// A whole simulated computer in a folder R: every tool and file path P is read as R+P. R is a
/// Linux computer when it has etc/os-release and no SystemVersion.plist, else a Mac; the OS
/// version comes from R's SystemVersion.plist or os-release and everything else from
/// R/platform.json, where a missing (or mistyped) key means that platform call failed or gave
/// nothing.
class SimulatedSystem final : public System {
  public:
    explicit SimulatedSystem(std::string root);

    Platform platform() const override { return m_platformKind; }
    const SystemRoot& root() const override { return m_files; }

    std::string userName() const override;
    std::optional<PlistDictionary> propertyList(const std::string& path) const override;
    std::optional<NetworkPath> networkPath(double waitSeconds) const override;
    std::optional<std::vector<InterfaceAddress>> interfaceAddresses() const override;
    std::optional<std::int64_t> sysctlInteger(const std::string& name) const override;
    std::optional<BootTime> bootTime() const override;
    OSVersion osVersion() const override;
    VolumeCapacity startupVolumeCapacity() const override;
    std::optional<std::string> computerName() const override;
    /// The "home" of platform.json, else /home/ and the user's name, with /.config.
    std::optional<std::string> userConfigFolder() const override;
    bool isExecutableFile(const std::string& path) const override;
    std::optional<CommandRunner::ToolOutput>
    run(const std::string& path, const std::vector<std::string>& arguments,
        bool includeStandardError, const std::map<std::string, std::string>& environment,
        double timeoutSeconds, std::size_t outputLimit) const override;
    std::optional<std::int32_t> runForStatus(const std::string& path,
                                             const std::vector<std::string>& arguments,
                                             const std::map<std::string, std::string>& environment,
                                             double timeoutSeconds) const override;
    /// Looks for `*.app` bundles in R/Applications, then in each R/Users/NAME/Applications
    /// (names in byte order), each searched in byte order of its entries and through its
    /// plain subfolders; the first whose Info.plist names `bundleIdentifier` wins.
    std::optional<std::string> applicationPath(const std::string& bundleIdentifier) const override;
    /// Starts R+`path`/Contents/MacOS/<CFBundleExecutable> as a detached program.
    std::optional<std::string> openApplication(const std::string& path) const override;

  private:
    std::string inRoot(const std::string& path) const;

    std::string m_root;
    SimulatedPlatform m_platform; ///< what platform.json says; nothing when it is unreadable
    SystemRoot m_files;
    Platform m_platformKind;
};

} // namespace quellin
