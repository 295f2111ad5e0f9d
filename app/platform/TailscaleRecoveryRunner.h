#pragma once

#include "app/shell/LifetimeGuard.h"
#include "app/shell/Log.h"
#include "app/shell/RecoveryRunner.h"
#include "core/platform/System.h"

#include <memory>

namespace quellin {

/// Brings Tailscale back on a machine seen through a `System`: `launch` opens the Tailscale
/// app, `connect` runs the Tailscale command's "up". The work runs on a thread of its own;
/// the outcome is logged under "tailscale" and reported on the application's main thread.
/// Needs a running QCoreApplication.
class TailscaleRecoveryRunner final : public RecoveryRunner {
  public:
    /// How long "up" may take before it is given up on.
    static constexpr double connectLimitSeconds = 20;

    /// Acts on `system`, which the work in progress keeps alive, and logs to `log`, which
    /// must outlive this object. Work still running when it is destroyed finishes unseen:
    /// neither logged nor reported.
    TailscaleRecoveryRunner(std::shared_ptr<const System> system, Log& log,
                            double connectLimit = connectLimitSeconds);

    void perform(TailscaleRecovery::Action action, int attempt,
                 std::function<void(bool)> done) override;

  private:
    std::shared_ptr<const System> m_system;
    Log& m_log;
    double m_connectLimit;
    /// Reports that come back after this object is gone are dropped.
    LifetimeGuard m_lifetime;
};

} // namespace quellin
