/*
 * Combines two signals: a nonzero status such as 1 still yields on when the port listens.
 */
#include "core/parsers/ServiceState.h"

namespace quellin::ServiceState {

bool isOn(std::optional<std::int32_t> launchdStatus, bool listening) {
    if (!launchdStatus) {
        return listening;
    }
    return *launchdStatus == 0 || listening;
}

} // namespace quellin::ServiceState
