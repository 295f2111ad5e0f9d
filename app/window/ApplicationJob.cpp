// The menu-bar application put together: the logic, the desktop's implementations of its
// ports, one instance per user session, and an orderly end however it comes.

#include "app/platform/LocalSocketInstance.h"
#include "app/platform/PrivateFolder.h"
#include "app/platform/QtTimerClock.h"
#include "app/platform/SelfPipeSignals.h"
#include "app/shell/AppController.h"
#include "app/window/DesktopApplication.h"
#include "app/window/GuiApplication.h"
#include "app/window/WindowJobs.h"
#include "core/base/Product.h"
#include "core/platform/ChildReaper.h"
#include "core/platform/DetachedProcess.h"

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

// However the process ends (the toolkit calls exit() when it loses the display), no tool
// it started outlives it.
void endToolsAtExit() {
    ChildReaper::endAll();
}

} // namespace

int runApplication(const JobContext& context) {
    if (!hasDisplay()) {
        context.err << Product::tool
                    << ": the menu-bar application needs a graphical session (DISPLAY or "
                       "WAYLAND_DISPLAY); see --help for what works without one\n";
        return 1;
    }
    const Lang lang = context.lang;
    const std::vector<std::string> arguments(
        context.arguments.empty() ? context.arguments.begin() : context.arguments.begin() + 1,
        context.arguments.end());

    // Programs opened for the owner (a terminal, a document, a settings page) must outlive
    // this process, which takes in its tools' orphans to end them with it; they are started
    // by a helper outside its tree, made now while it has a single thread.
    DetachedProcess::startHelper();
    const auto gui = startGui(false);

    // One instance per session, never none: without a folder of its own there is no guard,
    // and the program does not run unguarded.
    const auto folder = PrivateFolder::find(std::getenv, lang);
    if (const auto* refusal = std::get_if<PrivateFolder::Refusal>(&folder)) {
        context.err << Product::tool << ": no private folder for making sure only one copy runs:\n"
                    << refusal->reason << "\n";
        return 1;
    }
    // A later start hands over its arguments and ends: a guide address, or nothing, which
    // also opens the guide (the way back in when the icon cannot be seen).
    AppController* running = nullptr;
    const auto received = [&running](const std::vector<std::string>& forwarded) {
        if (running) {
            forwarded.empty() ? running->openGuide() : running->openUrls(forwarded);
        }
    };
    LocalSocketInstance instance(std::get<std::string>(folder));
    const auto claim = instance.claim(arguments, received);
    switch (claim.role) {
    case LocalSocketInstance::Role::first:
        break;
    case LocalSocketInstance::Role::forwarded:
        return 0;
    case LocalSocketInstance::Role::refused:
    case LocalSocketInstance::Role::unanswered:
    case LocalSocketInstance::Role::failed:
        context.err << Product::tool << ": " << claim.reason << "\n";
        return 1;
    }

    ChildReaper::adoptOrphans();
    std::atexit(endToolsAtExit);

    // A termination signal ends the application as Quit does; the status says which it was.
    int endedBy = 0;
    const SelfPipeSignals termination([&endedBy](int signal) {
        if (endedBy == 0) {
            endedBy = signal;
        }
        QCoreApplication::quit();
    });
    QtTimerClock clock;
    const char* debug = std::getenv("QUELLIN_DEBUG");
    DesktopApplication application(clock, {lang, context.executablePath, context.out, context.err,
                                           debug != nullptr && std::strcmp(debug, "1") == 0});
    AppController& app = application.controller;

    running = &app;
    app.launch();
    app.openUrls(arguments);
    const int status = QApplication::exec();
    // The end: a later start becomes the instance at once, the running check's tools are
    // ended now rather than waited for, and the settings being written are finished as the
    // application is taken down.
    running = nullptr;
    instance.stopListening();
    ChildReaper::stopAll();
    return endedBy != 0 ? 128 + endedBy : status;
}

} // namespace quellin::WindowJobs
