// The menu-bar application inside: its real logic (AppController) on the desktop's real
// ports, as `doravik-check` wires them, with one difference: a stepped clock, so a minute
// passes as soon as the last check has been applied. Run on a display and a session bus
// with a panel (bench/AppComparison.py provides both) and on a simulated Mac
// (QUELLIN_SYSTEM_ROOT, XDG_CONFIG_HOME).
//
//   app-day --day N [--sample-every K]
//       N checks through the check loop, one simulated minute apart; memory after the first
//       check, every K checks and at the end (and once more after malloc_trim, to tell what
//       the allocator keeps from what is in use)
//   app-day --pairs N
//       N checks as above, each paired with the command-line check (what `--print-menu`
//       computes: the snapshot and the menu's text) on caches of its own dated the same,
//       the two taking turns; the wall and CPU time of each
//   app-day --guide N
//       opens the guide window, then N refreshes three simulated seconds apart with nothing
//       changed on the Mac: paint events and widgets created in the window, actions added to,
//       removed from or changed in the status menu; then one answer that changes the guide, as
//       a check that the counting sees a change
//   app-day --first-show largest|empty [--lang en|ja]
//       the first show of the guide window with the largest sample guide (or an empty window
//       of the same size): from show() until the column has been painted
//
// Each prints one JSON object.

#include "app/guide/GuideSizes.h"
#include "app/guide/GuideWindowPresenter.h"
#include "app/shell/AppController.h"
#include "app/window/DesktopApplication.h"
#include "bench/Measurement.h"
#include "bench/Statistics.h"
#include "core/entry/CommandOutput.h"
#include "core/entry/LiveCheck.h"
#include "core/entry/Samples.h"
#include "core/guide/Guide.h"
#include "tests/support/desktop/FakeClock.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <fstream>
#include <iostream>
#include <malloc.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

using namespace quellin;
using bench::spread;
using nlohmann::json;

namespace {

double seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Runs the event loop for `milliseconds`.
void spin(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// This process's memory: the totals of /proc/self/smaps_rollup in KiB, and what the
// allocator holds and hands out.
json memory() {
    json figures;
    std::ifstream rollup("/proc/self/smaps_rollup");
    std::string line;
    while (std::getline(rollup, line)) {
        std::istringstream fields(line);
        std::string key;
        long kib = 0;
        if (fields >> key >> kib && key.back() == ':') {
            key.pop_back();
            if (key == "Rss" || key == "Pss" || key == "Pss_Anon" || key == "Pss_File" ||
                key == "Private_Clean" || key == "Private_Dirty") {
                figures[key] = kib;
            }
        }
    }
    const auto heap = mallinfo2();
    figures["heapInUseKiB"] = static_cast<double>(heap.uordblks + heap.hblkhd) / 1024;
    figures["heapHeldKiB"] = static_cast<double>(heap.arena + heap.hblkhd) / 1024;
    return figures;
}

// The application as doravik-check puts it together, on a stepped clock.
struct RunningApp {
    explicit RunningApp(Lang lang)
        : clock(std::chrono::system_clock::now()),
          parts(clock, {lang, "/usr/bin/doravik-check", std::cout, std::cerr, false}),
          app(parts.controller), guide(parts.guide) {}

    /// Runs the event loop until the running check has been applied.
    void waitApplied() {
        while (app.isChecking()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }

    testing::FakeClock clock;
    DesktopApplication parts;
    AppController& app;
    GuideWindowPresenter& guide;
};

// One check through the loop: a minute passes, the check timer starts the check, and the
// event loop runs until it has been applied. Gives the sample of that span.
bench::Sample minute(RunningApp& running) {
    return bench::timed([&] {
        running.clock.advance(AppController::refreshInterval);
        running.waitApplied();
    });
}

int day(int checks, int sampleEvery) {
    RunningApp running(currentLang());
    const auto start = seconds();
    running.app.launch();
    running.waitApplied();
    spin(200);
    // The benchmark's own records are made room for before the first sample, so what grows
    // between samples is the application's.
    std::vector<double> wall;
    std::vector<double> cpu;
    wall.reserve(static_cast<std::size_t>(checks));
    cpu.reserve(static_cast<std::size_t>(checks));
    json samples = json::array();
    samples.get_ref<json::array_t&>().reserve(static_cast<std::size_t>(checks / sampleEvery + 2));
    samples.push_back({{"checks", 1}, {"memory", memory()}});
    for (int check = 2; check <= checks; ++check) {
        const auto sample = minute(running);
        wall.push_back(sample.wall * 1000);
        cpu.push_back(sample.ownCPU * 1000);
        // Whatever the check set off (the panel fetching the new menu and tool tip) is
        // answered before the next minute, as it is with a minute between them.
        spin(5);
        if (check % sampleEvery == 0 || check == checks) {
            samples.push_back({{"checks", check}, {"memory", memory()}});
        }
    }
    malloc_trim(0);
    std::cout << json{{"mode", "day"},
                      {"checks", checks},
                      {"seconds", seconds() - start},
                      {"appliedMs", spread(wall)},
                      {"cpuMs", spread(cpu)},
                      {"samples", samples},
                      {"afterTrim", memory()}}
                     .dump()
              << std::endl;
    return 0;
}

int pairs(int count) {
    const Lang lang = currentLang();
    RunningApp running(lang);
    // The command line's check: its own system, store and caches, dated as the app's.
    const LiveCheck twin;
    CollectorCaches twinCaches;
    std::string printed;
    const auto commandLine = [&](Time now) {
        return bench::timed([&] {
            const auto taken = twin.snapshot(lang, now, twinCaches);
            printed = CommandOutput::menu(taken, twin.preferences().acceptedWarnings(),
                                          twin.system().osVersion(), lang);
        });
    };
    const auto firstCli = commandLine(running.clock.now());
    const auto firstApp = bench::timed([&] {
        running.app.launch();
        running.waitApplied();
    });
    spin(200);
    std::vector<double> appWall, appCpu, cliWall, cliCpu, ratios;
    for (int round = 0; round < count; ++round) {
        bench::Sample app;
        bench::Sample cli;
        const Time due = addSeconds(running.clock.now(), AppController::refreshInterval);
        if (round % 2 == 0) {
            app = minute(running);
            spin(5);
            cli = commandLine(due);
        } else {
            cli = commandLine(due);
            app = minute(running);
            spin(5);
        }
        appWall.push_back(app.wall * 1000);
        appCpu.push_back(app.ownCPU * 1000);
        cliWall.push_back(cli.wall * 1000);
        cliCpu.push_back(cli.ownCPU * 1000);
        ratios.push_back(app.wall / cli.wall);
    }
    std::cout << json{{"mode", "pairs"},
                      {"pairs", count},
                      {"first", {{"appMs", firstApp.wall * 1000}, {"cliMs", firstCli.wall * 1000}}},
                      {"appMs", spread(appWall)},
                      {"appCpuMs", spread(appCpu)},
                      {"cliMs", spread(cliWall)},
                      {"cliCpuMs", spread(cliCpu)},
                      {"ratio", spread(ratios)},
                      {"printedBytes", printed.size()}}
                     .dump()
              << std::endl;
    return 0;
}

// Counts what happens to the widgets of one window and to one menu.
class Counter : public QObject {
  public:
    int paints = 0;
    int widgetsCreated = 0;
    int menuActions = 0;
    int menuChanges = 0;
    QWidget* window = nullptr;
    QWidget* menu = nullptr;

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget) {
            return false;
        }
        if (widget == menu &&
            (event->type() == QEvent::ActionAdded || event->type() == QEvent::ActionRemoved)) {
            ++menuActions;
        } else if (widget == menu && event->type() == QEvent::ActionChanged) {
            ++menuChanges;
        } else if (window && widget->window() == window) {
            if (event->type() == QEvent::Paint) {
                ++paints;
            } else if (event->type() == QEvent::ChildAdded &&
                       static_cast<QChildEvent*>(event)->child()->isWidgetType()) {
                ++widgetsCreated;
            }
        }
        return false;
    }
    json counts() const {
        return {{"paints", paints},
                {"widgetsCreated", widgetsCreated},
                {"menuActions", menuActions},
                {"menuChanges", menuChanges}};
    }
};

QWidget* topLevel(const char* objectName, const char* className = nullptr) {
    for (auto* widget : QApplication::topLevelWidgets()) {
        if ((objectName && widget->objectName() == QLatin1String(objectName)) ||
            (className && widget->inherits(className))) {
            return widget;
        }
    }
    return nullptr;
}

int guideRefreshes(int count) {
    RunningApp running(currentLang());
    running.app.launch();
    running.waitApplied();
    running.app.openGuide();
    running.waitApplied();
    spin(500);
    Counter counter;
    counter.window = topLevel("guideWindow");
    counter.menu = topLevel(nullptr, "QMenu");
    if (!counter.window || !counter.menu) {
        std::cerr << "app-day: no guide window or status menu to watch\n";
        return 1;
    }
    qApp->installEventFilter(&counter);
    std::vector<double> wall;
    std::vector<double> cpu;
    int sameMinute = 0;
    const auto minuteOf = [&] {
        return std::chrono::duration_cast<std::chrono::minutes>(
                   running.clock.now().time_since_epoch())
            .count();
    };
    for (int refresh = 0; refresh < count; ++refresh) {
        const auto before = minuteOf();
        const auto sample = bench::timed([&] {
            running.clock.advance(AppController::guideRefreshInterval);
            running.waitApplied();
        });
        spin(50);
        sameMinute += minuteOf() == before ? 1 : 0;
        wall.push_back(sample.wall * 1000);
        cpu.push_back(sample.ownCPU * 1000);
    }
    const auto unchanged = counter.counts();
    // The control: one answer that changes the guide must be seen by the same counting.
    counter.paints = counter.widgetsCreated = counter.menuActions = counter.menuChanges = 0;
    running.guide.model().answerRehearsed(!running.guide.guide()->rehearsedAt.has_value());
    running.waitApplied();
    spin(300);
    std::cout << json{{"mode", "guide"},
                      {"refreshes", count},
                      {"refreshesWithinTheMinute", sameMinute},
                      {"appliedMs", spread(wall)},
                      {"cpuMs", spread(cpu)},
                      {"unchanged", unchanged},
                      {"afterOneChange", counter.counts()}}
                     .dump()
              << std::endl;
    return 0;
}

int firstShow(const std::string& which, Lang lang) {
    testing::FakeClock clock(std::chrono::system_clock::now());
    QtClipboard clipboard;
    DesktopServicesOpener opener;
    MessageBoxDialogs dialogs;
    GuideWindowPresenter guide(clock, clipboard, opener, dialogs, lang);
    std::string sample;
    std::size_t renderedBytes = 0;
    const Time now = std::chrono::system_clock::now();
    for (const auto& name : Samples::names()) {
        const auto taken = Samples::snapshot(name, lang, now);
        const auto size = Guide::render(taken->guide, lang).size();
        if (size > renderedBytes) {
            renderedBytes = size;
            sample = name;
            guide.setGuide(taken->guide);
        }
    }
    struct Painted : QObject {
        bool content = false;
        int paints = 0;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Paint) {
                ++paints;
                content = content || watched->objectName() == QLatin1String("guideContent") ||
                          watched->objectName() == QLatin1String("emptyContent");
            }
            return false;
        }
    } painted;
    qApp->installEventFilter(&painted);
    std::unique_ptr<QWidget> empty;
    const auto start = seconds();
    const auto sampleTaken = bench::timed([&] {
        if (which == "empty") {
            empty = std::make_unique<QWidget>();
            empty->resize(GuideSizes::window);
            auto* layout = new QVBoxLayout(empty.get());
            auto* label = new QLabel(QStringLiteral("Getting Back In After a Restart"));
            label->setObjectName(QStringLiteral("emptyContent"));
            layout->addWidget(label);
            empty->show();
        } else {
            guide.show();
        }
        while (!painted.content) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    });
    std::cout << json{{"mode", "first-show"},
                      {"window", which},
                      {"sample", which == "empty" ? "" : sample},
                      {"lang", rawValue(lang)},
                      {"renderedGuideBytes", renderedBytes},
                      {"ms", (seconds() - start) * 1000},
                      {"cpuMs", sampleTaken.ownCPU * 1000},
                      {"paints", painted.paints},
                      {"widgets", (which == "empty" ? empty.get() : topLevel("guideWindow"))
                                      ->findChildren<QWidget*>()
                                      .size()}}
                     .dump()
              << std::endl;
    return 0;
}

int usage() {
    std::cerr << "usage: app-day --day N [--sample-every K] | --pairs N | --guide N |\n"
                 "               --first-show largest|empty [--lang en|ja]\n";
    return 64;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    const auto arguments = QApplication::arguments();
    const auto value = [&](const char* flag) -> QString {
        const auto at = arguments.indexOf(QLatin1String(flag));
        return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1] : QString();
    };
    if (const auto n = value("--day").toInt(); n > 0) {
        const int every = value("--sample-every").toInt();
        return day(n, every > 0 ? every : 60);
    }
    if (const auto n = value("--pairs").toInt(); n > 0) {
        return pairs(n);
    }
    if (const auto n = value("--guide").toInt(); n > 0) {
        return guideRefreshes(n);
    }
    if (const auto which = value("--first-show"); which == "largest" || which == "empty") {
        return firstShow(which.toStdString(), value("--lang") == "ja" ? Lang::ja : Lang::en);
    }
    return usage();
}
