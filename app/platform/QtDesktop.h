#pragma once

#include "app/shell/Desktop.h"

#include <atomic>

namespace quellin {

/// The desktop session through Qt. The animation setting is read away from the main
/// thread (reading it may run a settings tool) and kept for the main thread to use.
class QtDesktop : public Desktop {
  public:
    bool reduceMotion() const override { return m_reduceMotion.load(); }
    void quit() override;
    /// Reads the desktop's animation setting again; safe on any thread.
    void readAnimationSetting();

  private:
    std::atomic<bool> m_reduceMotion = false;
};

} // namespace quellin
