#pragma once

// A private desktop for one end-to-end test: a session bus of its own, an X display on
// Xvfb and a real notification server (dunst) on both. Each program runs in a process
// group of its own, and everything started is stopped when the session goes out of scope,
// whether or not the test passed.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <memory>
#include <optional>
#include <sys/prctl.h>
#include <unistd.h>
#include <vector>

namespace quellin::testing {

class DesktopSession {
  public:
    /// Generous limits: a busy machine may be slow to start a display.
    static constexpr int patienceMs = 20000;

    /// The programs of `names` that are not on PATH, joined with ", "; empty when all are.
    static QString missing(const QStringList& names) {
        QStringList absent;
        for (const auto& name : names) {
            if (QStandardPaths::findExecutable(name).isEmpty()) {
                absent << name;
            }
        }
        return absent.join(QStringLiteral(", "));
    }

    DesktopSession() = default;
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;
    ~DesktopSession() {
        // Last started, first stopped: dunst goes before its display and its bus.
        for (auto it = m_started.rbegin(); it != m_started.rend(); ++it) {
            stop(**it);
        }
        if (!m_busName.isEmpty()) {
            QDBusConnection::disconnectFromBus(m_busName);
        }
    }

    /// Starts a session bus that knows no services to start on demand, so a name is only
    /// there when a test's own program owns it. The bus address, or empty on failure.
    QString startBus() {
        const auto config = m_folder.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly)) {
            return {};
        }
        file.write(
            QStringLiteral(
                R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)")
                .arg(m_folder.path())
                .toUtf8());
        file.close();
        m_busAddress =
            firstLine(start(QStringLiteral("dbus-daemon"),
                            {QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                             QStringLiteral("--config-file=") + config}));
        return m_busAddress;
    }

    /// Starts an X server on a free display; the display name (":N"), or empty on failure.
    QString startDisplay() {
        // -displayfd: the server picks a free display and says which once it is ready.
        // -noreset: by default it starts afresh whenever its last client leaves, and a
        // program connecting at that moment (just after a helper such as xdotool left) is
        // turned away.
        const auto number = firstLine(
            start(QStringLiteral("Xvfb"),
                  {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
                   QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-screen"),
                   QStringLiteral("0"), QStringLiteral("1024x640x24")}));
        m_display = number.isEmpty() ? QString() : QStringLiteral(":") + number;
        return m_display;
    }

    /// Starts dunst on the bus and the display, showing every notification until it is
    /// closed, each on its own (identical ones are not stacked into one); true once it owns
    /// the notification service's name.
    bool startNotificationServer() {
        const auto config = m_folder.filePath(QStringLiteral("dunstrc"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly)) {
            return false;
        }
        file.write("[global]\n"
                   "    width = 420\n"
                   "    origin = top-right\n"
                   "    offset = 16x16\n"
                   "    font = Noto Sans 11\n"
                   "    markup = full\n"
                   "    format = \"<b>%s</b>\\n%b\"\n"
                   "    stack_duplicates = false\n"
                   "[urgency_normal]\n"
                   "    timeout = 0\n");
        file.close();
        if (start(QStringLiteral("dunst"), {QStringLiteral("-config"), config}) == nullptr) {
            return false;
        }
        const auto connection = bus();
        if (!connection.isConnected()) {
            return false;
        }
        return QTest::qWaitFor(
            [&] {
                return connection.interface()->isServiceRegistered(
                    QStringLiteral("org.freedesktop.Notifications"));
            },
            patienceMs);
    }

    const QString& busAddress() const { return m_busAddress; }

    /// A connection of this process to the session's bus.
    QDBusConnection bus() {
        if (m_busName.isEmpty()) {
            m_busName = QStringLiteral("desktop-session-") + QString::number(::getpid()) +
                        QStringLiteral("-") + QString::number(++connections());
            QDBusConnection::connectToBus(m_busAddress, m_busName);
        }
        return QDBusConnection(m_busName);
    }

    /// The environment of a program that runs on this desktop.
    QProcessEnvironment environment() const {
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress);
        environment.insert(QStringLiteral("DISPLAY"), m_display);
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // On the desktop, not off screen as the suites themselves run.
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        // A sanitized build reports leaks of the libraries a GUI program loads; only those
        // listed there are let through.
        const auto leaks = environment.value(QStringLiteral("LSAN_OPTIONS"));
        environment.insert(QStringLiteral("LSAN_OPTIONS"),
                           (leaks.isEmpty() ? QString() : leaks + QStringLiteral(":")) +
                               QStringLiteral("suppressions=" QUELLIN_SOURCE_DIR
                                              "/tests/support/lsan-suppressions.txt"));
        return environment;
    }

    /// Runs `program` on this desktop to its end and gives its standard output; nothing
    /// when it failed.
    std::optional<QByteArray> run(const QString& program, const QStringList& arguments) const {
        QProcess process;
        process.setProcessEnvironment(environment());
        process.start(program, arguments);
        if (!process.waitForFinished(patienceMs) || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() != 0) {
            process.kill();
            process.waitForFinished();
            return std::nullopt;
        }
        return process.readAllStandardOutput();
    }

    /// Saves a picture of the whole screen as `name`.png in the screenshots folder beside
    /// the test program; the path, or empty when no picture could be taken.
    QString screenshot(const QString& name) const {
        const QDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots"));
        folder.mkpath(QStringLiteral("."));
        const auto path = folder.filePath(name + QStringLiteral(".png"));
        QFile::remove(path);
        run(QStringLiteral("import"), {QStringLiteral("-display"), m_display,
                                       QStringLiteral("-window"), QStringLiteral("root"), path});
        return QFile::exists(path) ? path : QString();
    }

    /// Starts `program` in a process group of its own on this desktop; stopped with the
    /// session. Nothing when it could not be started.
    QProcess* start(const QString& program, const QStringList& arguments) {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment());
        process->setChildProcessModifier([] {
            ::setpgid(0, 0);
            // Also when the test itself is killed (a time limit, a crash) before it can stop it.
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        });
        process->start(program, arguments);
        if (!process->waitForStarted(patienceMs)) {
            return nullptr;
        }
        m_started.push_back(std::move(process));
        return m_started.back().get();
    }

  private:
    static int& connections() {
        static int count = 0;
        return count;
    }

    // The first line a program prints, waited for; empty when it printed none in time.
    static QString firstLine(QProcess* process) {
        if (process == nullptr) {
            return {};
        }
        const bool printed = QTest::qWaitFor(
            [&] {
                process->waitForReadyRead(100);
                return process->canReadLine() || process->state() == QProcess::NotRunning;
            },
            patienceMs);
        return printed ? QString::fromUtf8(process->readLine()).trimmed() : QString();
    }

    static void stop(QProcess& process) {
        const auto pid = static_cast<pid_t>(process.processId());
        if (pid <= 0 || process.state() == QProcess::NotRunning) {
            return;
        }
        // The whole group: whatever the program started goes with it.
        ::kill(-pid, SIGTERM);
        if (!process.waitForFinished(5000)) {
            ::kill(-pid, SIGKILL);
            process.waitForFinished(patienceMs);
        }
    }

    QTemporaryDir m_folder;
    QString m_busAddress;
    QString m_display;
    QString m_busName;
    std::vector<std::unique_ptr<QProcess>> m_started;
};

} // namespace quellin::testing
