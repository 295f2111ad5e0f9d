#pragma once

#include "core/platform/System.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quellin {

/// What a simulated Mac's platform.json answers. A missing or mistyped key leaves its
/// answer absent, as if that platform call had failed or given nothing.
struct SimulatedPlatform {
    std::optional<std::string> userName;
    std::optional<std::string> computerName;
    std::optional<std::string> home;        ///< the user's home folder, as the computer names it
    std::optional<NetworkPath> networkPath; ///< absent: no path arrived within the wait
    std::optional<std::vector<InterfaceAddress>> interfaces;
    std::map<std::string, std::int64_t, std::less<>> sysctl; ///< the integer values only
    std::optional<BootTime> bootTime;
    VolumeCapacity volume;

    bool operator==(const SimulatedPlatform&) const = default;
};

/// Reads platform.json text. Text that is not one JSON object answers nothing; entries of
/// a list that lack a required key are skipped; integers beyond 64 signed bits and boot
/// times that are not finite or lie beyond 10^15 seconds count as mistyped.
SimulatedPlatform readSimulatedPlatform(std::string_view json);

} // namespace quellin
