// status-notifier-watcher: a panel's watcher of status items on the session bus, for the
// end-to-end tests. Prints "ready" once it owns its name, and runs until it is stopped.

#include "tests/e2e/StatusNotifierWatcher.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    quellin::testing::StatusNotifierWatcher watcher(QDBusConnection::sessionBus());
    if (!watcher.serve()) {
        std::fprintf(stderr, "status-notifier-watcher: %s\n",
                     qPrintable(QDBusConnection::sessionBus().lastError().message()));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
}
