#pragma once

// Collector tests: one simulated Mac seen through a recording System, its caches and a
// moved clock.

#include "core/collect/Collector.h"
#include "tests/support/RecordingSystem.h"
#include "tests/support/SimulatedMac.h"

#include <gtest/gtest.h>

namespace quellin::testing {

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
