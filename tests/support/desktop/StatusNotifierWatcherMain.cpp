// status-notifier-watcher: a panel's watcher of status items on the session bus, for the
// end-to-end tests and the benchmarks. Runs until it is stopped.
//
//   status-notifier-watcher                  prints "ready" once it owns its name
//   status-notifier-watcher --event-log [--quiet-icons]
//       also fetches what a panel fetches and writes every event as a stamped line
//       (StatusNotifierEventLog.h); --quiet-icons leaves out the icon lines

#include "tests/support/desktop/StatusNotifierEventLog.h"
#include "tests/support/desktop/StatusNotifierWatcher.h"

#include <QCoreApplication>
#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const auto arguments = application.arguments();
    auto bus = QDBusConnection::sessionBus();
    quellin::testing::StatusNotifierWatcher watcher(bus);
    std::unique_ptr<quellin::testing::StatusNotifierEventLog> log;
    if (arguments.contains(QStringLiteral("--event-log"))) {
        log = std::make_unique<quellin::testing::StatusNotifierEventLog>(
            bus, watcher, arguments.contains(QStringLiteral("--quiet-icons")));
    }
    if (!watcher.serve()) {
        std::fprintf(stderr, "status-notifier-watcher: %s\n",
                     qPrintable(bus.lastError().message()));
        return 1;
    }
    if (log) {
        quellin::testing::StatusNotifierEventLog::ready();
    } else {
        std::printf("ready\n");
        std::fflush(stdout);
    }
    return QCoreApplication::exec();
}
