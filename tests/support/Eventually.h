#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace quellin::testing {

/// Waits until `condition` holds, looking again every 20 ms for at most `seconds`; whether it
/// held. Limits are generous so that a busy machine passes too.
inline bool eventually(const std::function<bool()>& condition, double seconds = 20) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

} // namespace quellin::testing
