// The menu-bar application put together: the logic, the desktop's implementations of its
// ports, and one instance per user.

#include "app/cli/DesktopApplication.h"
#include "app/cli/GuiApplication.h"
#include "app/cli/WindowJobs.h"
#include "app/platform/LocalSocketInstance.h"
#include "app/platform/PrivateFolder.h"
#include "app/platform/QtTimerClock.h"
#include "app/shell/AppController.h"
#include "core/base/Product.h"

#include <cstdlib>
#include <cstring>

namespace quellin::WindowJobs {

namespace {

bool hasDisplay() {
    // A variable that is set but empty counts as unset: DISPLAY="" alone gives false.
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    // QT_QPA_PLATFORM counts too, because it can select a Qt platform, such as offscreen, that
    // needs neither display variable.
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM");
}

} // namespace

int runApplication(const JobContext& context) {
    // Must come before startGui: Qt aborts the process when no platform plugin can start, and this
    // message would never be written.
    if (!hasDisplay()) {
        context.err << Product::tool
                    << ": the menu-bar application needs a graphical session (DISPLAY or "
                       "WAYLAND_DISPLAY); see --help for what works without one\n";
        return 1;
    }
    const auto gui = startGui(false);
    const Lang lang = context.lang;
    // Drops the program's own path. The check for an empty list keeps begin() + 1 from stepping
    // past the end.
    const std::vector<std::string> arguments(
        context.arguments.empty() ? context.arguments.begin() : context.arguments.begin() + 1,
        context.arguments.end());

    // A later start hands over its arguments and ends: a guide address, or nothing, which
    // also opens the guide (the way back in when the icon cannot be seen).
    AppController* running = nullptr;
    // Captures the pointer by reference, so it sees the controller once that is assigned below.
    // Until then a hand-over is ignored.
    const auto received = [&running](const std::vector<std::string>& forwarded) {
        if (running) {
            forwarded.empty() ? running->openGuide() : running->openUrls(forwarded);
        }
    };
    const auto folder = PrivateFolder::path(std::getenv);
    LocalSocketInstance instance(folder);
    // A refused folder is reported but does not end the run: the application starts without
    // claiming to be the only copy.
    if (const auto refusal = PrivateFolder::ensure(folder, lang)) {
        context.err << Product::tool << ": " << refusal->reason << "\n";
    } else {
        // Only the forwarded role ends here, with 0, since the running copy has received the
        // arguments. A failed claim is reported and the start goes on as if first.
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

    QtTimerClock clock;
    const char* debug = std::getenv("QUELLIN_DEBUG");
    DesktopApplication application(clock, {lang, context.executablePath, context.out, context.err,
                                           debug != nullptr && std::strcmp(debug, "1") == 0});
    AppController& app = application.controller;

    // Set before launch() so that a hand-over arriving from then on finds the controller.
    running = &app;
    app.launch();
    app.openUrls(arguments);
    return QApplication::exec();
}

} // namespace quellin::WindowJobs
