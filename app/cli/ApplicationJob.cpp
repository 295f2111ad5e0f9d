// The menu-bar application put together: the logic, the desktop's implementations of its
// ports, and one instance per user.

#include "app/cli/GuiApplication.h"
#include "app/cli/WindowJobs.h"
#include "app/dialogs/MessageBoxDialogs.h"
#include "app/guide/GuideWindowPresenter.h"
#include "app/platform/AutostartLoginItems.h"
#include "app/platform/DBusNotifier.h"
#include "app/platform/DesktopServicesOpener.h"
#include "app/platform/LocalSocketInstance.h"
#include "app/platform/LoggingCategoryLog.h"
#include "app/platform/PrivateFolder.h"
#include "app/platform/QtClipboard.h"
#include "app/platform/QtDesktop.h"
#include "app/platform/QtTimerClock.h"
#include "app/platform/TailscaleRecoveryRunner.h"
#include "app/platform/TerminalScriptLauncher.h"
#include "app/platform/WorkerThreadChecks.h"
#include "app/shell/AppController.h"
#include "app/tray/TrayStatusItem.h"
#include "core/base/Product.h"
#include "core/entry/LiveCheck.h"
#include "core/icon/BackupMark.h"

#include <QLocale>
#include <QTime>
#include <cstdlib>
#include <cstring>

namespace quellin::WindowJobs {

namespace {

bool hasDisplay() {
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM");
}

std::string shortTime(Time time) {
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
    const auto local = QDateTime::fromSecsSinceEpoch(seconds).time();
    const auto locale = QLocale::system();
    // The C locale's short format carries seconds; hours and minutes are what a glance needs.
    if (locale.language() == QLocale::C) {
        return local.toString(QStringLiteral("HH:mm")).toStdString();
    }
    return locale.toString(local, QLocale::ShortFormat).toStdString();
}

} // namespace

int runApplication(const JobContext& context) {
    if (!hasDisplay()) {
        context.err << Product::tool
                    << ": the menu-bar application needs a graphical session (DISPLAY or "
                       "WAYLAND_DISPLAY); see --help for what works without one\n";
        return 1;
    }
    const auto gui = startGui(false);
    const Lang lang = context.lang;
    const std::vector<std::string> arguments(
        context.arguments.empty() ? context.arguments.begin() : context.arguments.begin() + 1,
        context.arguments.end());

    // A later start hands over its arguments and ends: a guide address, or nothing, which
    // also opens the guide (the way back in when the icon cannot be seen).
    AppController* running = nullptr;
    const auto received = [&running](const std::vector<std::string>& forwarded) {
        if (running) {
            forwarded.empty() ? running->openGuide() : running->openUrls(forwarded);
        }
    };
    const auto folder = PrivateFolder::path(std::getenv);
    LocalSocketInstance instance(folder);
    if (const auto refusal = PrivateFolder::ensure(folder, lang)) {
        context.err << Product::tool << ": " << refusal->reason << "\n";
    } else {
        switch (instance.claim(arguments, received)) {
        case LocalSocketInstance::Role::forwarded:
            return 0;
        case LocalSocketInstance::Role::first:
            break;
        case LocalSocketInstance::Role::failed:
            context.err << Product::tool << ": could not make sure only one copy runs in " << folder
                        << "\n";
            break;
        }
    }

    // Everything the logic talks to. The check thread has a system and preferences of its
    // own, so the main thread's never cross threads.
    LoggingCategoryLog log;
    QtTimerClock clock;
    QtDesktop desktop;
    LiveCheck live;
    LiveCheck worker;
    WorkerThreadChecks checks([&worker, &desktop](Lang checkLang, Time now) {
        auto taken = worker.snapshot(checkLang, now);
        // The desktop's animation setting decides only whether the backup mark beats, and
        // asking for it starts a program (gsettings): it is read when a check shows the mark.
        if (BackupMark::isOn(taken.report.results)) {
            desktop.readAnimationSetting();
        }
        return taken;
    });
    TrayStatusItem statusItem;
    MessageBoxDialogs dialogs;
    DBusNotifier notifier(log);
    QtClipboard clipboard;
    DesktopServicesOpener opener;
    TerminalScriptLauncher scripts(lang);
    TailscaleRecoveryRunner recovery(std::shared_ptr<const System>(makeSystem()), log);
    AutostartLoginItems loginItems(context.executablePath);
    GuideWindowPresenter guide(clock, clipboard, opener, dialogs, lang);
    const auto os = live.system().osVersion();
    AppController app(AppPorts{checks,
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
                               live.preferences(),
                               shortTime,
                               os.major,
                               os.minor,
                               context.out,
                               context.err,
                               [] {
                                   const char* debug = std::getenv("QUELLIN_DEBUG");
                                   return debug && std::strcmp(debug, "1") == 0;
                               }()},
                      lang);

    running = &app;
    app.launch();
    app.openUrls(arguments);
    return QApplication::exec();
}

} // namespace quellin::WindowJobs
