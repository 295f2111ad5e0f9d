// The owner's changes when the store cannot keep them (a read-only folder, a folder where the
// file should be, a lock nobody lets go of): each failure is said once, in a dialog that
// names what was not saved, the file and the reason; the menu, the icon and the guide show
// what is stored; nothing that follows from the change happens. And what the application
// announced is remembered for the run, so a store that keeps nothing repeats nothing.

#include "app/shell/AppController.h"
#include "core/model/PreferenceKeys.h"
#include "tests/app/fakes/RunningApp.h"

#include <QtTest>

using namespace quellin;
using namespace quellin::testing;

namespace {

enum class Change {
    notificationsOn,
    notificationsOff,
    tailscaleOn,
    tailscaleOff,
    acceptWarning,
    otherWayIn,
    rehearsed,
    cardTaken,
};

const StoreOutcome::Failure readOnly{"/home/ann/.config/com.doravik.check.plist",
                                     "Read-only file system"};

// The alerts that say a change was not saved.
std::vector<Alert> notSaved(const FakeDialogs& dialogs) {
    std::vector<Alert> found;
    for (const auto& alert : dialogs.asked) {
        if (alert.message == "Your change was not saved") {
            found.push_back(alert);
        }
    }
    return found;
}

std::optional<bool> switchShown(const FakeStatusItem& statusItem, const std::string& title) {
    const auto item = statusItem.item(title);
    return item ? item->checked : std::nullopt;
}

std::vector<std::string> labelsOf(const std::vector<Notifier::Notification>& posted) {
    std::vector<std::string> labels;
    for (const auto& notification : posted) {
        labels.push_back(notification.label);
    }
    return labels;
}

void withUpdate(Facts& facts) {
    facts.pendingUpdates =
        std::vector<PendingUpdate>{{"macOS Tahoe 26.3-25D5", "macOS Tahoe 26.3", "26.3", true}};
}

} // namespace

class SettingsNotSavedTest : public QObject {
    Q_OBJECT

  private slots:
    void aChangeThatIsNotStoredIsSaidOnceAndShownAsStored_data() {
        QTest::addColumn<Change>("change");
        QTest::addColumn<QStringList>("failingKeys"); // empty: every write fails
        QTest::addColumn<QString>("what");
        QTest::newRow("switching notifications on") << Change::notificationsOn << QStringList{}
                                                    << "the switch “Notify Me When It Gets Worse”";
        QTest::newRow("switching notifications on, the switch alone fails")
            << Change::notificationsOn << QStringList{"notifyProblems"}
            << "the switch “Notify Me When It Gets Worse”";
        QTest::newRow("switching notifications off") << Change::notificationsOff << QStringList{}
                                                     << "the switch “Notify Me When It Gets Worse”";
        QTest::newRow("switching the Tailscale watchdog on")
            << Change::tailscaleOn << QStringList{}
            << "the switch “Restart Tailscale When It Stops”";
        QTest::newRow("switching the Tailscale watchdog off")
            << Change::tailscaleOff << QStringList{}
            << "the switch “Restart Tailscale When It Stops”";
        QTest::newRow("I Know (Stop Counting It)")
            << Change::acceptWarning << QStringList{} << "the warnings you stopped counting";
        QTest::newRow("I Know (Stop Counting It), the announced problems alone fail")
            << Change::acceptWarning << QStringList{"announcedProblems"}
            << "the warnings you stopped counting";
        QTest::newRow("another way in, answered in the guide")
            << Change::otherWayIn << QStringList{}
            << "your answer “I get onto my home network another way”";
        QTest::newRow("the trial run, answered in the guide")
            << Change::rehearsed << QStringList{} << "your answer “Tried it, and it worked”";
        QTest::newRow("the card taken")
            << Change::cardTaken << QStringList{} << "the address on the lockout card";
    }
    void aChangeThatIsNotStoredIsSaidOnceAndShownAsStored() {
        QFETCH(Change, change);
        QFETCH(QStringList, failingKeys);
        QFETCH(QString, what);
        Running running;
        auto& fake = running.fake;
        // A warning to accept (the power-failure setting) and Tailscale to watch.
        running.check([](Facts& facts) { facts.autoRestart = false; });
        if (change == Change::notificationsOff) {
            running.app.toggleNotifications();
        }
        if (change == Change::tailscaleOff) {
            fake.dialogs.press(0);
            running.app.toggleTailscaleRecovery();
        }
        fake.notifier.posted.clear();
        const auto asked = fake.dialogs.asked.size();
        const auto checks = fake.checks.started;
        const auto level = fake.statusItem.look.level;
        const auto guideBefore = fake.guide.shown;

        fake.store.failure = readOnly;
        for (const auto& key : failingKeys) {
            fake.store.failingKeys.insert(key.toStdString());
        }
        switch (change) {
        case Change::notificationsOn:
        case Change::notificationsOff:
            running.app.toggleNotifications();
            break;
        case Change::tailscaleOn:
        case Change::tailscaleOff:
            fake.dialogs.press(0); // "Turn On", where it is asked
            running.app.toggleTailscaleRecovery();
            break;
        case Change::acceptWarning:
            fake.dialogs.press(2); // "I Know (Stop Counting It)"
            running.app.choose(*fake.statusItem.item("Stays off after a power cut"));
            break;
        case Change::otherWayIn:
            fake.guide.answers.otherWayIn(true);
            break;
        case Change::rehearsed:
            fake.guide.answers.rehearsed(true);
            break;
        case Change::cardTaken:
            fake.guide.answers.cardTaken();
            break;
        }

        // Said once, with what, the file and the reason.
        const auto said = notSaved(fake.dialogs);
        QCOMPARE(said.size(), std::size_t(1));
        QVERIFY(fake.dialogs.asked.size() > asked);
        QCOMPARE(said[0].style, Alert::Style::warning);
        QCOMPARE(said[0].buttons, std::vector<std::string>{"OK"});
        const auto informative = QString::fromStdString(said[0].informative);
        QVERIFY2(informative.startsWith("Not saved: " + what + "."), qPrintable(informative));
        QVERIFY2(informative.contains("/home/ann/.config/com.doravik.check.plist could not be "
                                      "written: Read-only file system."),
                 qPrintable(informative));
        const auto logged = fake.log.categorised();
        QVERIFY(std::find(logged.begin(), logged.end(),
                          "updates: preferences: /home/ann/.config/com.doravik.check.plist: "
                          "Read-only file system") != logged.end());

        // Shown as stored, and nothing follows from the change.
        QCOMPARE(switchShown(fake.statusItem, "Notify Me When It Gets Worse"),
                 std::optional(fake.preferences.notifyProblems()));
        QCOMPARE(switchShown(fake.statusItem, "Restart Tailscale When It Stops"),
                 std::optional(fake.preferences.restartTailscale()));
        QVERIFY(fake.notifier.posted.empty());
        QCOMPARE(fake.checks.started, checks);
        switch (change) {
        case Change::notificationsOn:
            QVERIFY(!fake.preferences.notifyProblems());
            break;
        case Change::notificationsOff:
            QVERIFY(fake.preferences.notifyProblems());
            break;
        case Change::tailscaleOn:
            QVERIFY(!fake.preferences.restartTailscale());
            break;
        case Change::tailscaleOff:
            QVERIFY(fake.preferences.restartTailscale());
            break;
        case Change::acceptWarning:
            // The stored set: unchanged when it failed, taken when only what follows failed.
            QCOMPARE(running.app.accepted(), fake.preferences.acceptedWarnings());
            QCOMPARE(fake.statusItem.look.level,
                     running.app.accepted().empty() ? level : std::optional(Level::ok));
            QCOMPARE(fake.statusItem.item("Stays off after a power cut (accepted)").has_value(),
                     !running.app.accepted().empty());
            break;
        case Change::otherWayIn:
        case Change::rehearsed:
        case Change::cardTaken:
            QCOMPARE(fake.guide.shown, guideBefore);
            QVERIFY(!fake.preferences.otherWayIn());
            QVERIFY(!fake.preferences.rehearsedAt());
            QVERIFY(!fake.preferences.cardAddress());
            break;
        }
    }

    void theMenuShowsASwitchOnceItIsStoredAndNotBefore() {
        Running running;
        auto& fake = running.fake;
        running.check();
        fake.writer.holding = true;
        running.app.toggleNotifications();
        // The write is on its way (another program may hold the lock): the menu answers, and
        // shows what is stored until it is done.
        QCOMPARE(fake.writer.waiting(), std::size_t(1));
        QCOMPARE(switchShown(fake.statusItem, "Notify Me When It Gets Worse"),
                 std::optional(false));
        QVERIFY(fake.notifier.posted.empty());
        fake.writer.finishWrites();
        QCOMPARE(switchShown(fake.statusItem, "Notify Me When It Gets Worse"), std::optional(true));
        QCOMPARE(labelsOf(fake.notifier.posted), std::vector<std::string>{"switched-on"});
    }

    void anAnnouncementIsMadeOnceAlsoWhenTheStoreKeepsNothing_data() {
        QTest::addColumn<bool>("storeFails");
        QTest::newRow("the store keeps it") << false;
        QTest::newRow("the store keeps nothing") << true;
    }
    void anAnnouncementIsMadeOnceAlsoWhenTheStoreKeepsNothing() {
        QFETCH(bool, storeFails);
        Running running;
        auto& fake = running.fake;
        running.check();
        running.app.toggleNotifications();
        if (storeFails) {
            fake.store.failure = readOnly;
        }
        // A minute's checks and, with the guide open, one every three seconds.
        for (int minute = 0; minute < 3; ++minute) {
            fake.clock.advance(60);
            running.check([](Facts& facts) {
                withUpdate(facts);
                facts.networkUp = false;
            });
        }
        running.app.openGuide();
        for (int beat = 0; beat < 5; ++beat) {
            running.check([](Facts& facts) {
                withUpdate(facts);
                facts.networkUp = false;
            });
            fake.clock.advance(3);
        }
        QCOMPARE(labelsOf(fake.notifier.posted),
                 (std::vector<std::string>{"switched-on", "update-waiting", "network"}));
        QVERIFY(notSaved(fake.dialogs).empty()); // what the application remembers is no change
                                                 // of the owner's
        const auto logged = fake.log.categorised();
        const auto unsaved = std::count_if(logged.begin(), logged.end(), [](const auto& line) {
            return line.starts_with("updates: preferences: could not store");
        });
        QCOMPARE(unsaved, storeFails ? 2 : 0); // the update and the problems, once each
    }
};

QTEST_GUILESS_MAIN(SettingsNotSavedTest)
#include "SettingsNotSavedTest.moc"
