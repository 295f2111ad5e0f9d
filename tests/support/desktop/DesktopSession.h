#pragma once

// A private desktop for one end-to-end test: a session bus of its own, an X display on
// Xvfb, and on them what a test asks for: a real notification server (dunst), an XEmbed
// tray host (trayer), any program of its own. Its programs see this desktop only: none of
// the variables that tie a program to the session the tests run in, and a runtime and a
// configuration folder of their own. Each program runs in a process group of its own, and
// everything started is stopped when the session goes out of scope, whether or not the
// test passed.

#include "tests/support/desktop/LocaleFolder.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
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
    /// The display's size in pixels.
    static constexpr int screenWidth = 1280;
    static constexpr int screenHeight = 800;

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

    DesktopSession() {
        // The runtime folder must be private to its user, or programs refuse to use it.
        QDir(m_folder.path()).mkpath(QStringLiteral("runtime"));
        QFile::setPermissions(runtimeFolder(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir(m_folder.path()).mkpath(QStringLiteral("config"));
    }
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
        m_busAddress =
            firstLine(start(QStringLiteral("dbus-daemon"),
                            {QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                             QStringLiteral("--config-file=" QUELLIN_SOURCE_DIR
                                            "/tests/support/desktop/session-bus.conf"),
                             QStringLiteral("--address=unix:dir=") + m_folder.path()}));
        return m_busAddress;
    }

    /// Starts an X server on a free display; the display name (":N"), or empty on failure.
    QString startDisplay() {
        // -displayfd: the server picks a free display and says which once it is ready.
        // -noreset: by default it starts afresh whenever its last client leaves, and a
        // program connecting at that moment (just after a helper such as xdotool left) is
        // turned away.
        const auto number = firstLine(start(
            QStringLiteral("Xvfb"),
            {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
             QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-screen"),
             QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(screenWidth).arg(screenHeight)}));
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
        return waitForBusName(QStringLiteral("org.freedesktop.Notifications"));
    }

    /// Starts an XEmbed tray host (trayer) as a panel at the top right of the display; true
    /// once its panel is on screen.
    bool startTrayHost() {
        if (start(QStringLiteral("trayer"),
                  {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                   QStringLiteral("right"), QStringLiteral("--widthtype"),
                   QStringLiteral("request"), QStringLiteral("--height"), QStringLiteral("26"),
                   QStringLiteral("--transparent"), QStringLiteral("false"),
                   QStringLiteral("--tint"), QStringLiteral("0xe8e8e8")}) == nullptr) {
            return false;
        }
        return QTest::qWaitFor(
            [&] {
                return !windows({QStringLiteral("--onlyvisible"), QStringLiteral("--class"),
                                 QStringLiteral("^trayer$")})
                            .isEmpty();
            },
            patienceMs);
    }

    /// True once `name` has an owner on the session's bus, waited for.
    bool waitForBusName(const QString& name) {
        const auto connection = bus();
        return connection.isConnected() &&
               QTest::qWaitFor(
                   [&] { return connection.interface()->isServiceRegistered(name).value(); },
                   patienceMs);
    }

    const QString& busAddress() const { return m_busAddress; }
    const QString& display() const { return m_display; }
    QString runtimeFolder() const { return m_folder.filePath(QStringLiteral("runtime")); }
    QString configFolder() const { return m_folder.filePath(QStringLiteral("config")); }

    /// A connection of this process to the session's bus.
    QDBusConnection bus() {
        if (m_busName.isEmpty()) {
            m_busName = QStringLiteral("desktop-session-") + QString::number(::getpid()) +
                        QStringLiteral("-") + QString::number(++connections());
            QDBusConnection::connectToBus(m_busAddress, m_busName);
        }
        return QDBusConnection(m_busName);
    }

    /// Sets `name` to `value` for every program started on this desktop from now on; an
    /// empty value leaves the variable out.
    void setVariable(const QString& name, const QString& value) { m_variables[name] = value; }

    /// Runs this desktop's programs in the locale `name` (a LANG value such as
    /// "ja_JP.UTF-8"), which alone decides their language, built beside the tests where the
    /// system lacks it (LocaleFolder); false when it is neither there nor buildable.
    bool setLocale(const QString& name) {
        setVariable(QStringLiteral("LANG"), name);
        for (const auto* overriding : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LC_CTYPE"}) {
            setVariable(QString::fromLatin1(overriding), {});
        }
        const auto folder = LocaleFolder::find(name, patienceMs);
        setVariable(QStringLiteral("LOCPATH"), folder.value_or(QString()));
        return folder.has_value();
    }

    /// The environment of a program that runs on this desktop.
    QProcessEnvironment environment() const {
        auto environment = QProcessEnvironment::systemEnvironment();
        // What ties a program to the session the tests run in (its bus, its display, its
        // desktop's theme and folders) is left out; this desktop gives its own.
        for (const auto* name :
             {"DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY",
              "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_SESSION_ID", "XDG_SESSION_TYPE",
              "XDG_SESSION_CLASS", "XDG_SESSION_DESKTOP", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION",
              "SESSION_MANAGER", "KDE_FULL_SESSION", "KDE_SESSION_VERSION",
              "GNOME_DESKTOP_SESSION_ID", "QT_QPA_PLATFORM", "QT_QPA_PLATFORMTHEME"}) {
            environment.remove(QString::fromLatin1(name));
        }
        if (!m_busAddress.isEmpty()) {
            environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress);
        }
        if (!m_display.isEmpty()) {
            environment.insert(QStringLiteral("DISPLAY"), m_display);
        }
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configFolder());
        // A sanitized build reports leaks of the libraries a GUI program loads; only those
        // listed there are let through.
        const auto leaks = environment.value(QStringLiteral("LSAN_OPTIONS"));
        environment.insert(QStringLiteral("LSAN_OPTIONS"),
                           (leaks.isEmpty() ? QString() : leaks + QStringLiteral(":")) +
                               QStringLiteral("suppressions=" QUELLIN_SOURCE_DIR
                                              "/tests/support/lsan-suppressions.txt"));
        for (auto it = m_variables.begin(); it != m_variables.end(); ++it) {
            if (it.value().isEmpty()) {
                environment.remove(it.key());
            } else {
                environment.insert(it.key(), it.value());
            }
        }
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

    /// The windows `xdotool search` finds with `criteria` (e.g. --onlyvisible --name TEXT),
    /// as decimal ids; empty when there are none.
    QStringList windows(const QStringList& criteria) const {
        const auto found =
            run(QStringLiteral("xdotool"), QStringList{QStringLiteral("search")} + criteria);
        return QString::fromUtf8(found.value_or(QByteArray())).split(u'\n', Qt::SkipEmptyParts);
    }

    /// The text on the display's clipboard; nothing when no program offers one.
    std::optional<QString> clipboard() const {
        const auto text =
            run(QStringLiteral("xclip"),
                {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
        return text ? std::optional(QString::fromUtf8(*text)) : std::nullopt;
    }

    /// What dunst shows in its history (a notification enters it once closed), oldest
    /// first: one object per notification with its fields' values ("summary", "body",
    /// "appname" …).
    QList<QJsonObject> notificationHistory() const {
        const auto json = QJsonDocument::fromJson(
            run(QStringLiteral("dunstctl"), {QStringLiteral("history")}).value_or(""));
        QList<QJsonObject> notifications;
        for (const auto& group : json.object().value(QStringLiteral("data")).toArray()) {
            for (const auto& entry : group.toArray()) {
                QJsonObject fields;
                const auto object = entry.toObject();
                for (auto it = object.begin(); it != object.end(); ++it) {
                    fields.insert(it.key(), it.value().toObject().value(QStringLiteral("data")));
                }
                notifications.prepend(fields); // dunst lists the newest first
            }
        }
        return notifications;
    }

    /// True once `window` (an id, or "root" for the screen) shows more than one colour, that is
    /// once its program has drawn it: a window is mapped before it is painted. Waited for.
    bool waitUntilDrawn(const QString& window) const {
        return QTest::qWaitFor(
            [&] {
                const auto colours =
                    run(QStringLiteral("import"),
                        {QStringLiteral("-display"), m_display, QStringLiteral("-window"), window,
                         QStringLiteral("-format"), QStringLiteral("%k"), QStringLiteral("info:")});
                return colours.value_or("0").toInt() > 1;
            },
            patienceMs);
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

    /// The first line `process` prints, waited for; empty when it printed none in time.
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

  private:
    static int& connections() {
        static int count = 0;
        return count;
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
    QMap<QString, QString> m_variables;
    std::vector<std::unique_ptr<QProcess>> m_started;
};

} // namespace quellin::testing
