#pragma once

#include "core/settings/Preferences.h"
#include "core/settings/StoreOutcome.h"

#include <functional>

namespace quellin {

/// Stores the owner's settings away from the main thread, one change after another, so a
/// slow disk or another program holding the store's lock never stops the menu.
class PreferenceWriter {
  public:
    /// One change: it sets its keys through the preferences it is given, in order, and
    /// gives the outcome of the first that failed (or stored, when none did). It runs on
    /// another thread, so it holds values, never references to the main thread's state.
    using Change = std::function<StoreOutcome(Preferences&)>;

    virtual ~PreferenceWriter() = default;
    /// Carries out `change` after every change handed over before it; `done` receives its
    /// outcome later, on the main thread.
    virtual void write(Change change, std::function<void(StoreOutcome)> done) = 0;
};

} // namespace quellin
