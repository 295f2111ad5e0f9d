#pragma once

#include "core/platform/System.h"

namespace quellin {

/// The machine this process runs on. Off macOS the answers come from the nearest Linux
/// equivalents; what has none (the macOS tools and files) is simply missing.
class HostSystem final : public System {
  public:
    /// The platform this program was built for.
    Platform platform() const override;
    const SystemRoot& root() const override { return m_root; }
    std::string userName() const override;
    std::optional<PlistDictionary> propertyList(const std::string& path) const override;
    std::optional<NetworkPath> networkPath(double waitSeconds) const override;
    std::optional<std::vector<InterfaceAddress>> interfaceAddresses() const override;
    std::optional<std::int64_t> sysctlInteger(const std::string& name) const override;
    std::optional<BootTime> bootTime() const override;
    OSVersion osVersion() const override;
    VolumeCapacity startupVolumeCapacity() const override;
    std::optional<std::string> computerName() const override;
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
    /// Nothing: off macOS there are no application bundles to find.
    std::optional<std::string> applicationPath(const std::string& bundleIdentifier) const override;
    std::optional<std::string> openApplication(const std::string& path) const override;

  private:
    SystemRoot m_root;
};

/// The first entry of the default route in /proc/net/route text: its interface name, or
/// nothing when there is no default route.
std::optional<std::string> defaultRouteInterface(std::string_view procNetRoute);

/// The "btime" line of /proc/stat text, or nothing.
std::optional<std::int64_t> bootTimeFromProcStat(std::string_view procStat);

} // namespace quellin
