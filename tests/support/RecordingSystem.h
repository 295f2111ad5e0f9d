#pragma once

// A simulated Mac seen through a System that records every tool run and can make chosen
// runs give no result at once, the way a tool that outlives its limit does — without
// waiting for the limit.

#include "core/platform/SimulatedSystem.h"
#include "tests/support/SimulatedMac.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quellin::testing {

/// One tool run as the collector asked for it.
struct ToolRun {
    std::string path;
    std::vector<std::string> arguments;
    bool includeStandardError = false;
    std::map<std::string, std::string> environment;
    double timeoutSeconds = 0;
    std::size_t outputLimit = 0;
};

/// A simulated Mac that keeps a list of every tool run asked of it.
class RecordingSystem final : public System {
  public:
    explicit RecordingSystem(const SimulatedMac& mac) : m_mac(mac.root().string()) {}
    explicit RecordingSystem(const std::string& root) : m_mac(root) {}

    /// Runs for which this answers true give no result and start nothing.
    std::function<bool(const ToolRun&)> givesNothing;
    /// Every run asked for, in order, including those that gave nothing.
    mutable std::vector<ToolRun> runs;

    /// How many runs of `path` were asked for.
    std::size_t count(const std::string& path) const {
        return static_cast<std::size_t>(std::count_if(
            runs.begin(), runs.end(), [&](const ToolRun& run) { return run.path == path; }));
    }

    Platform platform() const override { return m_mac.platform(); }
    const SystemRoot& root() const override { return m_mac.root(); }
    std::string userName() const override { return m_mac.userName(); }
    std::optional<PlistDictionary> propertyList(const std::string& path) const override {
        return m_mac.propertyList(path);
    }
    std::optional<NetworkPath> networkPath(double waitSeconds) const override {
        return m_mac.networkPath(waitSeconds);
    }
    std::optional<std::vector<InterfaceAddress>> interfaceAddresses() const override {
        return m_mac.interfaceAddresses();
    }
    std::optional<std::int64_t> sysctlInteger(const std::string& name) const override {
        return m_mac.sysctlInteger(name);
    }
    std::optional<BootTime> bootTime() const override { return m_mac.bootTime(); }
    OSVersion osVersion() const override { return m_mac.osVersion(); }
    VolumeCapacity startupVolumeCapacity() const override { return m_mac.startupVolumeCapacity(); }
    std::optional<std::string> computerName() const override { return m_mac.computerName(); }
    std::optional<std::string> userConfigFolder() const override {
        return m_mac.userConfigFolder();
    }
    bool isExecutableFile(const std::string& path) const override {
        return m_mac.isExecutableFile(path);
    }
    std::optional<CommandRunner::ToolOutput>
    run(const std::string& path, const std::vector<std::string>& arguments,
        bool includeStandardError, const std::map<std::string, std::string>& environment,
        double timeoutSeconds, std::size_t outputLimit) const override {
        runs.push_back(
            {path, arguments, includeStandardError, environment, timeoutSeconds, outputLimit});
        if (givesNothing && givesNothing(runs.back())) {
            return std::nullopt;
        }
        return m_mac.run(path, arguments, includeStandardError, environment, timeoutSeconds,
                         outputLimit);
    }
    std::optional<std::int32_t> runForStatus(const std::string& path,
                                             const std::vector<std::string>& arguments,
                                             const std::map<std::string, std::string>& environment,
                                             double timeoutSeconds) const override {
        return m_mac.runForStatus(path, arguments, environment, timeoutSeconds);
    }
    std::optional<std::string> applicationPath(const std::string& bundleIdentifier) const override {
        return m_mac.applicationPath(bundleIdentifier);
    }
    std::optional<std::string> openApplication(const std::string& path) const override {
        return m_mac.openApplication(path);
    }

  private:
    SimulatedSystem m_mac;
};

} // namespace quellin::testing
