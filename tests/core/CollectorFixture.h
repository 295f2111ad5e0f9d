#pragma once

// A simulated Mac seen through a System that records every tool run and can make chosen
// runs give no result at once, the way a tool that outlives its limit does — without
// waiting for the limit.

#include "tests/core/SimulatedMac.h"

#include "core/Collector.h"
#include "core/platform/SimulatedSystem.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace quellin::testing {

struct ToolRun {
    std::string path;
    std::vector<std::string> arguments;
    bool includeStandardError = false;
    std::map<std::string, std::string> environment;
    double timeoutSeconds = 0;
};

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
    bool isExecutableFile(const std::string& path) const override {
        return m_mac.isExecutableFile(path);
    }
    std::optional<CommandRunner::ToolOutput>
    run(const std::string& path, const std::vector<std::string>& arguments,
        bool includeStandardError, const std::map<std::string, std::string>& environment,
        double timeoutSeconds) const override {
        runs.push_back({path, arguments, includeStandardError, environment, timeoutSeconds});
        if (givesNothing && givesNothing(runs.back())) {
            return std::nullopt;
        }
        return m_mac.run(path, arguments, includeStandardError, environment, timeoutSeconds);
    }

  private:
    SimulatedSystem m_mac;
};

/// A moved clock for the caches: starts at a fixed time and moves only when told.
struct MovedClock {
    Time now = timeFromUnixSeconds(1'800'000'000);
    void advance(double seconds) { now = addSeconds(now, seconds); }
    Collector::Clock clock() {
        return [this] { return now; };
    }
};

inline constexpr const char* tailscaleAppPath =
    "/Applications/Tailscale.app/Contents/MacOS/Tailscale";

/// An XML property list holding `body` (the <dict> contents).
inline std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + body +
           "</dict></plist>\n";
}

/// A tool at `path` that answers `arguments` (joined by spaces, compared exactly) with
/// `output`, or fails with status 64 and no output.
inline void answeringTool(const SimulatedMac& mac, const std::string& path,
                          const std::string& arguments, const std::string& output, int status = 0) {
    const auto capture = "/captures" + path + ".out";
    mac.file(capture, output);
    mac.tool(path, "if [ \"$*\" = '" + arguments + "' ]; then cat '" +
                       (mac.root() / capture.substr(1)).string() + "'; exit " +
                       std::to_string(status) + "; fi\nexit 64");
}

/// A Mac on Wi-Fi at 192.168.1.20/24 with no tools at all; tests add what they need.
inline constexpr const char* wifiMac = R"({
  "userName": "ann",
  "computerName": "Studio",
  "networkPath": { "satisfied": true, "interfaces": [ { "name": "en0", "type": "wifi" } ] },
  "interfaces": [ { "name": "en0", "address": "192.168.1.20", "netmask": "255.255.255.0" } ]
})";

/// One simulated Mac, its own caches and a moved clock; each snapshot records its tool runs
/// afresh in `system`.
class CollectorFixture : public ::testing::Test {
  protected:
    CollectorFixture() { mac.platform(wifiMac); }

    Collector::Collection snapshot() {
        system.emplace(mac);
        return Collector(*system, caches, clock.clock()).snapshot();
    }

    SimulatedMac mac;
    std::optional<RecordingSystem> system;
    CollectorCaches caches;
    MovedClock clock;
};

} // namespace quellin::testing
