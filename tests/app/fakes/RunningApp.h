#pragma once

// The application's logic launched on the fake desktop, and the sample Mac it checks.

#include "app/shell/AppController.h"
#include "core/entry/Samples.h"
#include "tests/app/fakes/FakeApp.h"

namespace quellin::testing {

/// The "ready" sample Mac at `now`, changed by `change`, checked in English.
inline Snapshot readyMac(Time now, const std::function<void(Facts&)>& change = {}) {
    auto facts = *Samples::facts("ready", now);
    if (change) {
        change(facts);
    }
    return snapshot(facts, Samples::identity(), Lang::en, now);
}

inline void sleepsAfterOneMinute(Facts& facts) {
    facts.acSleepMinutes = 1;
    facts.sleepDisabled = false;
}

inline void tailscaleStopped(Facts& facts) {
    facts.tailscale = TailscaleState::running("Stopped", false);
}

/// The application launched on fakes; each check is finished by the test.
struct Running {
    FakeApp fake;
    AppController app;

    explicit Running(bool debug = false) : app(fake.ports(debug), Lang::en) { app.launch(); }
    /// Finishes the running check with the ready Mac, changed by `change`.
    void check(const std::function<void(Facts&)>& change = {}) {
        fake.checks.finish(readyMac(fake.clock.now(), change));
    }
};

} // namespace quellin::testing
