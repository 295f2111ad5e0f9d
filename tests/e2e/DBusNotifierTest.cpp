// Notifications against a real notification server: dunst on a private session bus and
// an Xvfb display. What the server received is read back from its history.

#include "app/platform/DBusNotifier.h"

#include "core/alerts/ProblemAlert.h"
#include "tests/support/desktop/DesktopSession.h"
#include "tests/support/desktop/RecordingLog.h"

#include <QJsonObject>
#include <QTest>
#include <csignal>
#include <optional>

using namespace quellin;
using quellin::testing::DesktopSession;
using quellin::testing::RecordingLog;

namespace {

// The answer of a permission request, once it came.
struct Permission {
    // Tells a refusal from silence: both leave granted false, but only an answer that came sets
    // this.
    bool answered = false;
    bool granted = false;
    // The reason given with a refusal; the tests expect it empty when permission is granted.
    std::optional<std::string> error;
};

// Turns the callback-style request into a plain call by waiting for the callback. After
// DesktopSession::patienceMs without an answer it returns a default Permission, so callers check
// answered before the rest.
Permission askPermission(Notifier& notifier) {
    // Shared with the callback, which keeps its own reference: an answer that comes after the wait
    // has given up still writes to a live object, not to a stack frame that is gone.
    auto answer = std::make_shared<Permission>();
    notifier.requestPermission([answer](bool granted, std::optional<std::string> error) {
        *answer = {true, granted, std::move(error)};
    });
    // qWaitFor runs the event loop while it waits, so replies can be delivered. Its result is
    // dropped because a timeout already shows as answered still being false.
    static_cast<void>(
        QTest::qWaitFor([&] { return answer->answered; }, DesktopSession::patienceMs));
    return *answer;
}

// The arguments of each Notify call in dbus-monitor's output, one value or bracket per
// line, trimmed, with runs of spaces made single.
QList<QStringList> notifyCalls(const QByteArray& monitored) {
    QList<QStringList> calls;
    bool inNotify = false;
    for (const auto& raw : QString::fromUtf8(monitored).split(u'\n')) {
        const auto line = raw.simplified();
        // Headers are looked for on the raw line, as dbus-monitor starts them in the first column
        // and indents the arguments. Each header ends the call before it, so the arguments of
        // other methods are not collected.
        if (raw.startsWith(QStringLiteral("method call")) ||
            raw.startsWith(QStringLiteral("signal")) ||
            raw.startsWith(QStringLiteral("method return")) ||
            raw.startsWith(QStringLiteral("error"))) {
            inNotify = raw.startsWith(QStringLiteral("method call")) &&
                       raw.contains(QStringLiteral("member=Notify"));
            if (inNotify) {
                calls.append(QStringList{});
            }
        } else if (inNotify && !line.isEmpty()) {
            // There is a last list here, since inNotify turns true only together with the append
            // above. A Notify header followed by an indented string "disk" line gives one list
            // with that one entry.
            calls.last().append(line);
        }
    }
    return calls;
}

// Gives QCOMPARE the same type on both sides and one whose value it can print on a mismatch.
QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

class DBusNotifierTest : public QObject {
    Q_OBJECT

  private slots:
    // Follows three posts through three places: the notifier's log, the calls on the bus and the
    // server's history. Each shows something the others do not, such as the hints on the bus and
    // the escaped body in the history.
    void postsToARealNotificationServer() {
        if (const auto absent =
                DesktopSession::missing({"dbus-daemon", "Xvfb", "dunst", "dunstctl", "import"});
            !absent.isEmpty()) {
            QSKIP(qPrintable("not installed (scripts/setup installs them): " + absent));
        }
        DesktopSession session;
        QVERIFY(!session.startBus().isEmpty());
        QVERIFY(!session.startDisplay().isEmpty());
        // Comes after the bus and the display, because dunst connects to both as it starts.
        QVERIFY(session.startNotificationServer());

        // What goes over the bus, seen as the server sees it.
        auto* monitor = session.start(
            QStringLiteral("dbus-monitor"),
            {QStringLiteral("--address"), session.busAddress(),
             QStringLiteral("type='method_call',interface='org.freedesktop.Notifications'")});
        QVERIFY(monitor != nullptr);
        QByteArray monitored;
        // Posting before the monitor listens would lose calls from its output, and the count of
        // three further down would never be reached.
        QVERIFY(QTest::qWaitFor( // it reports its own name once it listens
            [&] {
                // Blocks for at most 100 ms a round, so the outer wait keeps control of the total
                // time.
                monitor->waitForReadyRead(100);
                monitored += monitor->readAllStandardOutput();
                return !monitored.isEmpty();
            },
            DesktopSession::patienceMs));

        RecordingLog log;
        DBusNotifier notifier(log, session.bus());
        const auto permission = askPermission(notifier);
        QVERIFY(permission.answered);
        QVERIFY2(permission.granted, permission.error.value_or("").c_str());
        QVERIFY(!permission.error.has_value());

        const Notifier::Notification confirmation{ProblemAlert::confirmationTitle(Lang::en),
                                                  ProblemAlert::confirmationBody(Lang::en),
                                                  "switched-on"};
        // Text that a markup-reading server would otherwise take for a tag and an entity;
        // posted twice under one label, as two problem notifications may be.
        const Notifier::Notification marked{"Disk <almost> full", "Only 9 GB & falling", "disk"};
        notifier.post(confirmation);
        notifier.post(marked);
        notifier.post(marked);
        // Waits for all three lines, as the checks below read up to lines[2]; a failed comparison
        // leaves the slot before they are reached.
        QTRY_COMPARE_WITH_TIMEOUT(log.lines.size(), std::size_t{3}, DesktopSession::patienceMs);
        QCOMPARE(qt(log.lines[0].text), QStringLiteral("posted switched-on"));
        QCOMPARE(qt(log.lines[0].category), QStringLiteral("notify"));
        QCOMPARE(log.lines[0].severity, Log::Severity::info);
        QCOMPARE(qt(log.lines[1].text), QStringLiteral("posted disk"));
        QCOMPARE(qt(log.lines[2].text), QStringLiteral("posted disk"));

        // Three, not two, means that the two equal "disk" posts are on display side by side. A
        // failed dunstctl run reads as an empty text, so as 0, and is simply tried again.
        QVERIFY(QTest::qWaitFor(
            [&] {
                return session
                           .run(QStringLiteral("dunstctl"),
                                {QStringLiteral("count"), QStringLiteral("displayed")})
                           .value_or("")
                           .trimmed()
                           .toInt() == 3;
            },
            DesktopSession::patienceMs));
        QList<QStringList> calls;
        QVERIFY(QTest::qWaitFor(
            [&] {
                monitor->waitForReadyRead(100);
                monitored += monitor->readAllStandardOutput();
                // Parsed from the beginning each round: a read may end in the middle of a call,
                // and notifyCalls keeps no state from one run to the next.
                calls = notifyCalls(monitored);
                return calls.size() == 3;
            },
            DesktopSession::patienceMs));
        // Our name and icon, no actions, the desktop entry and the default sound, the
        // server's own timeout, and 0: a new notification, never a replacement.
        const QStringList hintsAndTimeout{"array [",
                                          "]",
                                          "array [",
                                          "dict entry(",
                                          "string \"desktop-entry\"",
                                          "variant string \"com.doravik.check\"",
                                          ")",
                                          "dict entry(",
                                          "string \"sound-name\"",
                                          "variant string \"message-new-instant\"",
                                          ")",
                                          "]",
                                          "int32 -1"};
        // Lines follow the argument order of Notify: name, replaced id, icon, title and body, then
        // the 13 lines above, whose first bracket pair is the empty list of actions. The body is
        // simplified here because notifyCalls does the same to each line it reads. The hints are
        // compared in order too.
        QCOMPARE(calls[0], QStringList({"string \"Doravik Check\"", "uint32 0",
                                        "string \"com.doravik.check\"",
                                        "string \"" + qt(confirmation.title) + "\"",
                                        "string \"" + qt(confirmation.body).simplified() + "\""}) +
                               hintsAndTimeout);
        // The second post under "disk" must not name the first as the one to replace. mid gives an
        // empty list if the call has too few lines, so that fails as a comparison and not as an
        // index out of range.
        QCOMPARE(calls[2].mid(1, 1), QStringList{"uint32 0"});

        QVERIFY(session.waitUntilDrawn(QStringLiteral("root"))); // only dunst draws
        const auto picture = session.screenshot(QStringLiteral("dbus-notifier"));
        QVERIFY(!picture.isEmpty());
        qInfo("screenshot: %s", qPrintable(picture));

        // A notification enters the history once it is closed.
        QVERIFY(session.run(QStringLiteral("dunstctl"), {QStringLiteral("close-all")}));
        QList<QJsonObject> shown;
        QVERIFY(QTest::qWaitFor(
            [&] {
                shown = session.notificationHistory();
                return shown.size() == 3;
            },
            DesktopSession::patienceMs));
        // The history is expected oldest first: index 0 is the confirmation, 1 and 2 are the two
        // "disk" posts.
        QCOMPARE(shown[0].value(QStringLiteral("summary")).toString(), qt(confirmation.title));
        QCOMPARE(shown[0].value(QStringLiteral("body")).toString(), qt(confirmation.body));
        QCOMPARE(shown[0].value(QStringLiteral("appname")).toString(),
                 QStringLiteral("Doravik Check"));
        // dunst announces body markup, so the body arrives escaped; the title is never markup.
        for (const auto& index : {1, 2}) {
            QCOMPARE(shown[index].value(QStringLiteral("summary")).toString(),
                     QStringLiteral("Disk <almost> full"));
            QCOMPARE(shown[index].value(QStringLiteral("body")).toString(),
                     QStringLiteral("Only 9 GB &amp; falling"));
        }
        QVERIFY2(shown[1].value(QStringLiteral("id")) != shown[2].value(QStringLiteral("id")),
                 "each post is a notification of its own");
    }

    // The bus runs, but no notification server is started on it. The request must be refused with
    // a reason, and a post made all the same must end in the log.
    void withoutANotificationServerNothingIsGranted() {
        if (const auto absent = DesktopSession::missing({"dbus-daemon"}); !absent.isEmpty()) {
            QSKIP(qPrintable("not installed (scripts/setup installs them): " + absent));
        }
        DesktopSession session;
        QVERIFY(!session.startBus().isEmpty());
        RecordingLog log;
        DBusNotifier notifier(log, session.bus());
        const auto permission = askPermission(notifier);
        QVERIFY(permission.answered);
        QVERIFY(!permission.granted);
        QVERIFY(permission.error.has_value() && !permission.error->empty());
        qInfo("reason: %s", permission.error->c_str());

        notifier.post({"Title", "Body", "lost"});
        // The only line must be the post's: had the refused request logged one of its own, it
        // would stand first and fail the text check below.
        QTRY_COMPARE_WITH_TIMEOUT(log.lines.size(), std::size_t{1}, DesktopSession::patienceMs);
        QCOMPARE(log.lines[0].severity, Log::Severity::error);
        // The label and the same reason as the refusal, joined as "post lost: " and the error
        // text.
        QCOMPARE(qt(log.lines[0].text), qt("post lost: " + *permission.error));
    }

    // A service that holds its name but never answers (hung, stopped) used to keep the
    // question open for the bus's 25 s, and every click of the switch added one more; the
    // answer now comes within the notifier's own short limit.
    void aServiceThatNeverAnswersIsNotWaitedFor() {
        if (const auto absent = DesktopSession::missing({"dbus-daemon", "Xvfb", "dunst"});
            !absent.isEmpty()) {
            QSKIP(qPrintable("not installed (scripts/setup installs them): " + absent));
        }
        DesktopSession session;
        QVERIFY(!session.startBus().isEmpty());
        QVERIFY(!session.startDisplay().isEmpty());
        QVERIFY(session.startNotificationServer());
        // The bus itself is asked which process owns the name, so the signal reaches the server
        // that the notifier will talk to.
        const auto server =
            static_cast<pid_t>(session.bus()
                                   .interface()
                                   ->servicePid(QStringLiteral("org.freedesktop.Notifications"))
                                   .value());
        // An error reply gives 0 here, and kill with 0 would stop the test's own process group, so
        // this check must come before the signal.
        QVERIFY(server > 0);
        // A stopped process keeps its connection and so its name on the bus; calls to it are
        // delivered but not answered.
        QCOMPARE(::kill(server, SIGSTOP), 0);
        RecordingLog log;
        DBusNotifier notifier(log, session.bus());
        // No check may stand between here and SIGCONT: a failing one leaves the slot at once, and
        // the server would stay stopped while the session is taken down.
        const auto permission = askPermission(notifier);
        ::kill(server, SIGCONT);
        QVERIFY2(permission.answered, "no answer within the test's patience");
        QVERIFY(!permission.granted);
        QVERIFY(permission.error.has_value() && !permission.error->empty());
        qInfo("reason: %s", permission.error->c_str());
    }

    void withoutABusNothingIsGranted() {
        const auto name = QStringLiteral("no-bus");
        // A failed connection still gives an object, registered under the name, which can be
        // handed to the notifier like any other.
        const auto bus = QDBusConnection::connectToBus(
            QStringLiteral("unix:path=/nonexistent/doravik-check-bus"), name);
        QVERIFY(!bus.isConnected());
        RecordingLog log;
        {
            // The inner block ends the notifier's life before its connection is given up below.
            DBusNotifier notifier(log, bus);
            const auto permission = askPermission(notifier);
            QVERIFY(permission.answered);
            QVERIFY(!permission.granted);
            QVERIFY(permission.error.has_value() && !permission.error->empty());
            qInfo("reason: %s", permission.error->c_str());
        }
        // Qt keeps connections by name and would hand this dead one out again to a later
        // connectToBus with the same name.
        QDBusConnection::disconnectFromBus(name);
    }
};

// Also creates the application object that the event loop needs. The .moc is included because the
// Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(DBusNotifierTest)
#include "DBusNotifierTest.moc"
