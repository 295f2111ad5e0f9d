#pragma once

#include "app/guide/GuideWindowPresenter.h"
#include "app/platform/AutostartLoginItems.h"
#include "app/platform/DBusNotifier.h"
#include "app/platform/DesktopServicesOpener.h"
#include "app/platform/LoggingCategoryLog.h"
#include "app/platform/MessageBoxDialogs.h"
#include "app/platform/QtClipboard.h"
#include "app/platform/QtDesktop.h"
#include "app/platform/TailscaleRecoveryRunner.h"
#include "app/platform/TerminalScriptLauncher.h"
#include "app/platform/WorkerThreadChecks.h"
#include "app/platform/WorkerThreadPreferenceWriter.h"
#include "app/shell/AppController.h"
#include "app/tray/TrayStatusItem.h"
#include "core/entry/LiveCheck.h"

#include <iosfwd>
#include <string>

namespace quellin {

/// The menu-bar application's logic on the desktop's implementations of its ports. The clock
/// is given, so the same assembly runs on real timers or on simulated time.
struct DesktopApplication {
    struct Settings {
        Lang lang = Lang::en;
        /// The installed executable, for the login item.
        std::string executablePath;
        std::ostream& out;
        std::ostream& err;
        /// QUELLIN_DEBUG is "1".
        bool debug = false;
    };

    DesktopApplication(Clock& clock, const Settings& settings);
    DesktopApplication(const DesktopApplication&) = delete;
    DesktopApplication& operator=(const DesktopApplication&) = delete;

    LoggingCategoryLog log;
    QtDesktop desktop;
    /// The main thread's system and preferences; the check thread has its own, so neither
    /// crosses threads.
    LiveCheck live;
    LiveCheck worker;
    /// Writes the preferences on a thread of its own, into a store of its own.
    WorkerThreadPreferenceWriter preferenceWriter;
    OSVersion os;
    WorkerThreadChecks checks;
    TrayStatusItem statusItem;
    MessageBoxDialogs dialogs;
    DBusNotifier notifier;
    QtClipboard clipboard;
    DesktopServicesOpener opener;
    TerminalScriptLauncher scripts;
    TailscaleRecoveryRunner recovery;
    AutostartLoginItems loginItems;
    GuideWindowPresenter guide;
    AppController controller;
};

/// The owner's short time of day for "Last checked": the system locale's short format, and
/// hours and minutes in the C locale (whose short format carries seconds).
std::string shortTimeOfDay(Time time);

} // namespace quellin
