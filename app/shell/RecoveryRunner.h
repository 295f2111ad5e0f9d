#pragma once

#include "core/alerts/TailscaleRecovery.h"

#include <functional>

namespace quellin {

/// Carries out a Tailscale recovery action off the main thread.
class RecoveryRunner {
  public:
    virtual ~RecoveryRunner() = default;
    /// Starts `action` for the `attempt`-th try of this outage and returns at once; `done`
    /// runs once, on the main thread, with whether the action was carried out.
    virtual void perform(TailscaleRecovery::Action action, int attempt,
                         std::function<void(bool)> done) = 0;
};

} // namespace quellin
