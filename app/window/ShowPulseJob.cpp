/*
 * Shows a beating tray icon for a limited time and reports its scale once. Everything after the
 * setup runs from timers inside the event loop: one starts the beat and schedules the report,
 * another quits the loop. The lambdas hold references to locals of `showPulse`, which stay alive
 * because `exec` returns before they go.
 */
#include "app/tray/IconBeat.h"
#include "app/window/GuiApplication.h"
#include "app/window/WindowJobs.h"
#include "core/base/Product.h"
#include "core/icon/BackupPulse.h"

#include <QSystemTrayIcon>
#include <QTimer>
#include <cmath>
#include <cstdlib>

namespace quellin::WindowJobs {

namespace {

constexpr double beforeBeating = 1.5;

int milliseconds(double seconds) {
    // Rounds to the nearest millisecond instead of cutting off: 1.5 gives 1500, 0.0166 gives 17.
    return static_cast<int>(std::lround(seconds * 1000));
}

bool hasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        if (const char* value = std::getenv(name); value != nullptr && value[0] != '\0') {
            return true;
        }
    }
    return false;
}

} // namespace

int showPulse(const CommandLine::ShowPulse& job, const JobContext& context) {
    // Without a display the toolkit would abort rather than fail.
    if (!hasDisplay()) {
        context.err << "--show-pulse needs a display\n";
        return 1;
    }
    const auto gui = startGui(false);
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        context.err << "--show-pulse needs a system tray, and this desktop shows none\n";
        return 1;
    }
    QSystemTrayIcon tray;
    // Declared after `tray`, which its callback uses by reference, so it is destroyed first.
    IconBeat beat([&tray](const QIcon& icon) { tray.setIcon(icon); });
    beat.setLook({Level::warn, true});
    tray.setToolTip(QString::fromUtf8(Product::name.data(), Product::name.size()));
    tray.show();

    // Only the panel's own item beats here, with or without --only-in-use: the panel shows
    // no copies of it on other displays.
    QTimer::singleShot(milliseconds(beforeBeating), Qt::PreciseTimer, &beat, [&] {
        beat.start();
        const double wait = BackupPulse::untilSmallest(IconBeat::steadySeconds());
        // Started from within the first timer, so the wait counts from the beat's start. If the
        // job's seconds are shorter than this wait, the loop ends first and nothing is printed.
        QTimer::singleShot(milliseconds(wait), Qt::PreciseTimer, &beat, [&] {
            context.out << "beating, scale now " << BackupPulse::scaleText(beat.scale()) << "\n"
                        << "copies on other displays: 0\n";
            context.out.flush();
        });
    });
    // The lead time is added because this timer starts counting before the beat does: 4 seconds of
    // beating means quitting after 5500 ms.
    QTimer::singleShot(milliseconds(beforeBeating + job.seconds), Qt::PreciseTimer, gui.get(),
                       &QCoreApplication::quit);
    QApplication::exec();
    beat.stop();
    tray.hide();
    return 0;
}

} // namespace quellin::WindowJobs
