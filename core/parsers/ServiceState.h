#pragma once

// Whether a system service (Screen Sharing, Remote Login) is on.

#include <cstdint>
#include <optional>

namespace quellin::ServiceState {

/// On when launchd knows the service (`launchctl print` exited 0) or its port is
/// listening. When launchctl gave no result at all, only the port decides.
bool isOn(std::optional<std::int32_t> launchdStatus, bool listening);

} // namespace quellin::ServiceState
