#pragma once

// Every fake the application's logic talks to, wired into one AppPorts.

#include "app/shell/AppController.h"
#include "tests/app/fakes/FakePorts.h"
#include "tests/app/fakes/FakeStatusItem.h"
#include "tests/app/fakes/FaultyPreferenceStore.h"
#include "tests/support/desktop/FakeClock.h"
#include "tests/support/desktop/RecordingLog.h"

#include <sstream>

namespace quellin::testing {

/// Every fake, the preferences in memory, and the ports that join them.
struct FakeApp {
    FakeCheckSource checks;
    FakeClock clock;
    // Takes the clock, which must stay declared above it.
    FakeStatusItem statusItem{clock};
    FakeDialogs dialogs;
    FakeNotifier notifier;
    FakeClipboard clipboard;
    FakeOpener opener;
    FakeScriptLauncher scripts;
    FakeRecoveryRunner recovery;
    FakeLoginItems loginItems;
    FakeGuidePresenter guide;
    FakeAppDesktop desktop;
    RecordingLog log;
    FaultyPreferenceStore store;
    Preferences preferences{store};
    // Built on the preferences, which are built on the store: these three must keep their order.
    FakePreferenceWriter writer{preferences};
    std::ostringstream out;
    std::ostringstream err;

    // The values are matched to AppPorts by position. The time formatter ignores its argument and
    // answers "9:41", so expected texts do not depend on the clock or locale.
    AppPorts ports(bool debug = false) {
        return AppPorts{checks,
                        clock,
                        statusItem,
                        dialogs,
                        notifier,
                        clipboard,
                        opener,
                        scripts,
                        recovery,
                        loginItems,
                        guide,
                        desktop,
                        log,
                        preferences,
                        writer,
                        [](Time) { return std::string("9:41"); },
                        {26, 2, std::nullopt},
                        out,
                        err,
                        debug};
    }
};

} // namespace quellin::testing
