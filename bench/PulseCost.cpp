// What the beating status icon costs: the CPU time this process spends per minute while
// the icon beats (one frame switch every 1/14 of 0.9 seconds), and while it is still, as
// it is whenever no backup runs. With a display and a tray the frames go to a real tray
// icon; without them to a label on the offscreen platform.
//
//   pulse-cost [--seconds N] [--frame-step 1|2] [--host PID]...
//
// Each --host adds another process (a tray host, the X server) whose CPU time over the
// same spans is reported beside ours. Without --frame-step the beat advances as the
// application's does on this desktop (every other frame when icons go over the bus).

#include "app/tray/IconBeat.h"
#include "app/tray/TrayHost.h"

#include <QApplication>
#include <QLabel>
#include <QSystemTrayIcon>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

double ownCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// User and system time of another process, from /proc; 0 when it cannot be read.
double processCpuSeconds(int pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const auto afterName = text.rfind(')');
    if (afterName == std::string::npos) {
        return 0;
    }
    std::istringstream fields(text.substr(afterName + 2));
    std::string field;
    double ticks = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14 || index == 15) {
            ticks += std::stod(field);
        }
    }
    return ticks / double(sysconf(_SC_CLK_TCK));
}

struct Span {
    double own = 0;
    std::vector<double> hosts;
};

Span sample(const std::vector<int>& hosts) {
    Span span{ownCpuSeconds(), {}};
    for (const int pid : hosts) {
        span.hosts.push_back(processCpuSeconds(pid));
    }
    return span;
}

// Runs the event loop for `seconds` and gives the CPU seconds spent per minute.
Span perMinute(double seconds, const std::vector<int>& hosts) {
    const Span before = sample(hosts);
    QTimer::singleShot(int(seconds * 1000), Qt::PreciseTimer, qApp, &QCoreApplication::quit);
    QApplication::exec();
    const Span after = sample(hosts);
    Span result{(after.own - before.own) * 60 / seconds, {}};
    for (std::size_t i = 0; i < hosts.size(); ++i) {
        result.hosts.push_back((after.hosts[i] - before.hosts[i]) * 60 / seconds);
    }
    return result;
}

void print(const char* what, const Span& span, int switches, double seconds) {
    std::printf("%-28s %8.1f ms CPU per minute", what, span.own * 1000);
    for (const double host : span.hosts) {
        std::printf("   host %8.1f ms", host * 1000);
    }
    std::printf("   (%.1f icon changes a second)\n", switches / seconds);
    if (!span.hosts.empty()) {
        std::printf("%-28s host figures count whole clock ticks of %.0f ms\n", "",
                    1000.0 / double(sysconf(_SC_CLK_TCK)));
    }
}

} // namespace

int main(int argc, char** argv) {
    double seconds = 30;
    std::vector<int> hosts;
    int frameStep = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--seconds") {
            seconds = std::stod(argv[i + 1]);
        } else if (flag == "--host") {
            hosts.push_back(std::stoi(argv[i + 1]));
        } else if (flag == "--frame-step") {
            frameStep = std::stoi(argv[i + 1]);
        }
    }
    const bool display =
        qEnvironmentVariableIsSet("DISPLAY") && !qEnvironmentVariableIsEmpty("DISPLAY");
    if (!display) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    int switches = 0;
    std::function<void(const QIcon&)> show;
    std::unique_ptr<QSystemTrayIcon> tray;
    std::unique_ptr<QLabel> label;
    if (display && QSystemTrayIcon::isSystemTrayAvailable()) {
        tray = std::make_unique<QSystemTrayIcon>();
        show = [&](const QIcon& icon) {
            ++switches;
            tray->setIcon(icon);
        };
        std::printf("frames go to a tray icon on %s\n", qPrintable(QApplication::platformName()));
    } else {
        label = std::make_unique<QLabel>();
        show = [&](const QIcon& icon) {
            ++switches;
            label->setPixmap(icon.pixmap(QSize(22, 22)));
        };
        std::printf("no tray: frames go to a label on %s\n",
                    qPrintable(QApplication::platformName()));
    }
    if (frameStep == 0) {
        frameStep = quellin::TrayHost::beatFrameStep();
    }
    std::printf("%s\n", frameStep == 1 ? "every frame" : "every other frame");
    quellin::IconBeat beat(show, quellin::IconBeat::steadySeconds, frameStep);
    beat.setLook({quellin::Level::warn, true});
    if (tray) {
        tray->show();
    } else {
        label->show();
    }
    // Settle: the first frames are drawn, the tray embeds the icon.
    beat.start();
    perMinute(2, hosts);
    beat.stop();
    perMinute(1, hosts);

    switches = 0;
    const Span still = perMinute(seconds, hosts);
    print("still (no backup running)", still, switches, seconds);
    switches = 0;
    beat.start();
    const Span beating = perMinute(seconds, hosts);
    print("beating (backup running)", beating, switches, seconds);
    beat.stop();
    return 0;
}
