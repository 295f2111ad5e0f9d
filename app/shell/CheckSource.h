#pragma once

#include "core/base/Lang.h"
#include "core/base/Time.h"
#include "core/entry/Snapshot.h"

#include <functional>

namespace quellin {

/// Runs checks away from the main thread, one at a time, and hands each result back on
/// the main thread.
class CheckSource {
  public:
    virtual ~CheckSource() = default;
    /// Starts one check in `lang` dated `now`; `done` receives its snapshot later, on the
    /// main thread.
    virtual void start(Lang lang, Time now, std::function<void(Snapshot)> done) = 0;
};

} // namespace quellin
