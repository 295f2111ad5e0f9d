// The application's check loop, apply order, menu and actions, driven through fakes of the
// desktop with a fixed clock.

#include "app/shell/AppController.h"

#include "core/entry/Samples.h"
#include "core/model/Text.h"
#include "tests/app/fakes/RunningApp.h"

#include <QtTest>

using namespace quellin;
using namespace quellin::testing;

namespace {

// Keeps the order of posting, so one comparison covers which notifications went out, how many and
// in what order.
std::vector<std::string> labelsOf(const std::vector<Notifier::Notification>& posted) {
    std::vector<std::string> labels;
    for (const auto& notification : posted) {
        labels.push_back(notification.label);
    }
    return labels;
}

} // namespace

// Each test builds its own fakes, so nothing carries over to the next. A check starts through
// launch, a timer, a refresh or an action, and running.check then finishes it with a snapshot,
// altered by the function passed in. Since fake.clock.advance moves the time, the order of these
// calls decides what the controller has seen and when.
class AppControllerTest : public QObject {
    Q_OBJECT

  private slots:
    void launchShowsCheckingAndStartsTheFirstCheck() {
        Running running;
        auto& fake = running.fake;
        QCOMPARE(fake.statusItem.label, std::string("Doravik Check: Checking…"));
        // Before the first report there is no level to show, so the icon keeps its default look.
        QCOMPARE(fake.statusItem.look, IconLook{});
        QCOMPARE(fake.checks.started, 1);
        QVERIFY(fake.checks.running());
        QVERIFY(fake.log.categorised() ==
                std::vector<std::string>{"place: running from: applications"});
        // The menu before the first report.
        const std::vector<std::string> expected{"Checking…",
                                                "---",
                                                "Getting Back In After a Restart…",
                                                "Check Now",
                                                "Copy Results",
                                                "Tried on macOS 26.2 (yours: 26.2)",
                                                "---",
                                                "Notify Me When It Gets Worse",
                                                "Restart Tailscale When It Stops",
                                                "Launch at Login",
                                                "Quit Doravik Check"};
        // The sizes are compared first because a failed QCOMPARE leaves the test, which keeps the
        // indexing below within both lists.
        QCOMPARE(fake.statusItem.titles().size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            if (i == 5) {
                continue; // the verified-on line has its own tests in the core
            }
            QCOMPARE(fake.statusItem.titles()[i], expected[i]);
        }
        // There are no results to copy until a check has finished.
        QVERIFY(!fake.statusItem.item("Copy Results")->enabled);
        QVERIFY(!fake.statusItem.item("Checking…")->enabled);
        QCOMPARE(fake.statusItem.item("Check Now")->key, std::optional<char>('r'));
        QCOMPARE(fake.statusItem.item("Notify Me When It Gets Worse")->checked,
                 std::optional<bool>(false));
    }

    // The count includes the check made at launch. It is finished first, so the timer finds no
    // check under way: at 59 seconds the count is still 1, and at 60 it becomes 2.
    void theMinuteTimerChecksAgain() {
        Running running;
        running.check();
        QCOMPARE(running.fake.checks.started, 1);
        running.fake.clock.advance(59);
        QCOMPARE(running.fake.checks.started, 1);
        running.fake.clock.advance(1);
        QCOMPARE(running.fake.checks.started, 2);
    }

    // Requests made during a check are merged into one that starts when the current check ends.
    // The count goes from 1 to 2 after the first finish and stays there after the second, so the
    // other nine requests leave nothing behind.
    void tenRefreshesDuringACheckGiveExactlyOneMore() {
        Running running;
        for (int i = 0; i < 10; ++i) {
            running.app.refresh();
        }
        QCOMPARE(running.fake.checks.started, 1);
        running.check();
        QCOMPARE(running.fake.checks.started, 2);
        running.check();
        QCOMPARE(running.fake.checks.started, 2);
        QVERIFY(!running.app.isChecking());
    }

    void aSnapshotWhileTheMenuIsOpenWaitsForItToClose() {
        Running running;
        auto& fake = running.fake;
        fake.statusItem.handlers.menuWillOpen();
        // Counted after the menu has opened, so only menus set from here on make a difference.
        const int menusBefore = fake.statusItem.menusSet;
        running.check();
        QCOMPARE(fake.statusItem.menusSet, menusBefore);
        fake.statusItem.handlers.menuDidClose();
        QCOMPARE(fake.statusItem.menusSet, menusBefore); // queued, not immediate
        fake.clock.runDue();
        QCOMPARE(fake.statusItem.menusSet, menusBefore + 1);
        QVERIFY(fake.statusItem.item("Everything is in place. Try it once at home") ||
                fake.statusItem.titles().size() > 12);
        // Opening and closing again without a new snapshot must not set the menu a second time.
        fake.statusItem.handlers.menuWillOpen();
        fake.statusItem.handlers.menuDidClose();
        fake.clock.runDue();
        QCOMPARE(fake.statusItem.menusSet, menusBefore + 1);
    }

    // The count includes the launch check, so 1 means that opening the menu started nothing. The
    // limit itself is still fresh: 15 seconds starts no check, 16 does. The waits stay below a
    // minute, which keeps the minute timer out of the count.
    void openingTheMenuChecksOnlyWhenTheReportIsStale_data() {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<int>("checks");
        QTest::newRow("10 s after") << 10.0 << 1;
        QTest::newRow("15 s after") << 15.0 << 1;
        QTest::newRow("16 s after") << 16.0 << 2;
    }
    void openingTheMenuChecksOnlyWhenTheReportIsStale() {
        QFETCH(double, seconds);
        QFETCH(int, checks);
        Running running;
        running.check();
        running.fake.clock.advance(seconds);
        running.fake.statusItem.handlers.menuWillOpen();
        QCOMPARE(running.fake.checks.started, checks);
    }

    // Two sightings a minute apart are enough for an announcement when notifications are on. With
    // them off, the alert must not even record the problem as seen.
    void withNotificationsOffNothingIsPostedAndTheAlertStaysAsItWas() {
        Running running;
        auto& fake = running.fake;
        running.check(sleepsAfterOneMinute);
        fake.clock.advance(60);
        running.check(sleepsAfterOneMinute);
        QVERIFY(fake.notifier.posted.empty());
        QVERIFY(running.app.alertState() == ProblemAlert::State{});
    }

    void switchingNotificationsOnDoesNotAnnounceWhatIsAlreadyWrong() {
        Running running;
        auto& fake = running.fake;
        running.check(sleepsAfterOneMinute);
        running.app.toggleNotifications();
        QVERIFY(fake.preferences.notifyProblems());
        QCOMPARE(labelsOf(fake.notifier.posted), std::vector<std::string>{"switched-on"});
        QCOMPARE(fake.notifier.posted[0].title, std::string("Notifications are on"));
        // Switching on records the problems of the last report as already announced, which is what
        // keeps the later checks quiet.
        QVERIFY(fake.preferences.announcedProblems().contains(CheckID::sleep));
        QCOMPARE(fake.statusItem.item("Notify Me When It Gets Worse")->checked,
                 std::optional<bool>(true));
        // The problem stays well past the settle time: still nothing new to say.
        for (int minute = 0; minute < 3; ++minute) {
            fake.clock.advance(60);
            running.check(sleepsAfterOneMinute);
        }
        // The one notification is the confirmation of switching on, posted before the three
        // checks.
        QCOMPARE(fake.notifier.posted.size(), std::size_t(1));
    }

    // A problem must be seen again after a settle time before it is announced. It first appears at
    // 60 seconds, where only the confirmation has been posted, and is announced at 120 seconds.
    void aWorseningThatLastsIsAnnouncedOnceWithItsLabel() {
        Running running;
        auto& fake = running.fake;
        running.check();
        running.app.toggleNotifications();
        fake.clock.advance(60);
        running.check([](Facts& facts) {
            sleepsAfterOneMinute(facts);
            facts.networkUp = false;
        });
        QCOMPARE(fake.notifier.posted.size(), std::size_t(1)); // not on first sight
        fake.clock.advance(60);
        running.check([](Facts& facts) {
            sleepsAfterOneMinute(facts);
            facts.networkUp = false;
        });
        // Problems that settle together share one notification, whose label joins their names with
        // a comma.
        QCOMPARE(labelsOf(fake.notifier.posted),
                 (std::vector<std::string>{"switched-on", "network,sleep"}));
        QCOMPARE(fake.preferences.announcedProblems(),
                 (CheckIDSet{CheckID::network, CheckID::sleep}));
    }

    // The problem appears while notifications are off, a minute after they were switched off.
    // Switching them on again takes it over as announced and clears the first sightings, so it
    // does not count as news.
    void switchingNotificationsOffKeepsTheAlertAndOnAgainResetsIt() {
        Running running;
        auto& fake = running.fake;
        running.check();
        running.app.toggleNotifications();
        running.app.toggleNotifications();
        QVERIFY(!fake.preferences.notifyProblems());
        // Only switching on asks for permission, so on and off again make a single request.
        QCOMPARE(fake.notifier.requests, 1);
        fake.clock.advance(60);
        running.check(sleepsAfterOneMinute);
        running.app.toggleNotifications();
        QVERIFY(running.app.alertState().announced.contains(CheckID::sleep));
        QVERIFY(running.app.alertState().firstSeen.empty());
    }

    // Who grants the permission decides the message, and whether there is a settings page decides
    // if a button for it is offered. The rows cover each combination of the two.
    void notificationsThatAreNotAllowedShowTheDialogAndStayOff_data() {
        QTest::addColumn<Notifier::Grantor>("grantor");
        QTest::addColumn<bool>("settingsPage");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("the system's settings, with a page to open")
            << Notifier::Grantor::systemSettings << true << "Notifications are not allowed"
            << QStringList{"Open Settings", "Close"};
        QTest::newRow("the system's settings, no page")
            << Notifier::Grantor::systemSettings << false << "Notifications are not allowed"
            << QStringList{"Close"};
        QTest::newRow("the desktop's service, with a page to open")
            << Notifier::Grantor::notificationService << true << "No notification service answers"
            << QStringList{"Open Settings", "Close"};
        QTest::newRow("the desktop's service, no page")
            << Notifier::Grantor::notificationService << false << "No notification service answers"
            << QStringList{"Close"};
    }
    void notificationsThatAreNotAllowedShowTheDialogAndStayOff() {
        QFETCH(Notifier::Grantor, grantor);
        QFETCH(bool, settingsPage);
        QFETCH(QString, message);
        QFETCH(QStringList, buttons);
        Running running;
        auto& fake = running.fake;
        fake.notifier.grantor = grantor;
        fake.notifier.granted = false;
        fake.notifier.error = "no notification service on the session bus";
        fake.notifier.settingsPage = settingsPage;
        // The answer is set before the toggle because the dialog is asked during it. Button 0 is
        // Open Settings when there is a page and Close when there is none, hence the expected
        // count of opened settings below.
        fake.dialogs.press(0);
        running.app.toggleNotifications();
        QVERIFY(!fake.preferences.notifyProblems());
        QCOMPARE(fake.dialogs.asked.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(fake.dialogs.asked[0].message), message);
        QCOMPARE(buttonsOf(fake.dialogs.asked[0]), buttons);
        // A Mac's wording sends the owner to System Settings; a desktop's names its service
        // and why it did not answer.
        const auto informative = QString::fromStdString(fake.dialogs.asked[0].informative);
        QCOMPARE(informative.contains("System Settings"),
                 grantor == Notifier::Grantor::systemSettings);
        QCOMPARE(informative.contains("(no notification service on the session bus)"),
                 grantor == Notifier::Grantor::notificationService);
        QCOMPARE(fake.notifier.settingsOpened, settingsPage ? 1 : 0);
        // A refusal must not post the confirmation that notifications are on.
        QVERIFY(fake.notifier.posted.empty());
        QCOMPARE(fake.log.categorised().back(),
                 std::string("notify: permission: no notification service on the session bus"));
    }

    // The fake holds back its answer, so the second and third clicks arrive while the first
    // request is still open. They must neither ask again nor lead to dialogs of their own, so one
    // answer gives one dialog.
    void onlyOnePermissionRequestIsOutAtATime() {
        Running running;
        auto& fake = running.fake;
        fake.notifier.holding = true;
        fake.notifier.granted = false;
        for (int click = 0; click < 3; ++click) {
            running.app.toggleNotifications();
        }
        QCOMPARE(fake.notifier.requests, 1);
        fake.notifier.answer();
        QCOMPARE(fake.dialogs.asked.size(), std::size_t(1));
        // Once answered, the next click asks again.
        running.app.toggleNotifications();
        QCOMPARE(fake.notifier.requests, 2);
    }

    void aWaitingRestartUpdateIsAnnouncedOnce() {
        Running running;
        auto& fake = running.fake;
        running.check();
        running.app.toggleNotifications();
        // The last field marks the update as one that restarts the Mac, which the log line below
        // counts as 1 of 1.
        const auto withUpdate = [](Facts& facts) {
            facts.pendingUpdates = std::vector<PendingUpdate>{
                {"macOS Tahoe 26.3-25D5", "macOS Tahoe 26.3", "26.3", true}};
        };
        // The same update is found by three checks a minute apart and must be announced by only
        // one of them.
        for (int i = 0; i < 3; ++i) {
            fake.clock.advance(60);
            running.check(withUpdate);
        }
        QCOMPARE(labelsOf(fake.notifier.posted),
                 (std::vector<std::string>{"switched-on", "update-waiting"}));
        QCOMPARE(fake.notifier.posted[1].title,
                 std::string("An update that restarts this Mac is waiting"));
        // The update's label is stored, not its title or version, so a change of label is what
        // sets one update apart from another.
        QCOMPARE(fake.preferences.announcedUpdate(),
                 std::optional<std::string>("macOS Tahoe 26.3-25D5"));
        const auto logged = fake.log.categorised();
        QVERIFY(std::find(logged.begin(), logged.end(), "updates: waiting: 1 of 1 restart") !=
                logged.end());
    }

    // The checks report no backup, no backup and then a backup. The second repeats the first and
    // writes nothing, which leaves two lines.
    void logLinesAreWrittenOnlyWhenTheirValueChanges() {
        Running running;
        auto& fake = running.fake;
        running.check([](Facts& facts) { facts.backupRunning = false; });
        running.app.refresh();
        running.check([](Facts& facts) { facts.backupRunning = false; });
        running.app.refresh();
        running.check([](Facts& facts) { facts.backupRunning = true; });
        std::vector<std::string> backupLines;
        // Other values write to the same log, so only the backup lines are compared.
        for (const auto& line : fake.log.categorised()) {
            if (line.starts_with("updates: backup: ")) {
                backupLines.push_back(line);
            }
        }
        QCOMPARE(backupLines,
                 (std::vector<std::string>{"updates: backup: idle", "updates: backup: running"}));
    }

    // The times run from launch: Tailscale is first seen down at 20 seconds and the watchdog acts
    // at 55. Acting clears the first sightings, so the owner is not told of a problem while an
    // attempt to mend it is under way.
    void aStartedRecoveryActionRestartsTheSettleTimeOfPendingProblems() {
        Running running;
        auto& fake = running.fake;
        // Set before the stopped snapshots arrive, because the watchdog keeps no state while the
        // preference is off.
        fake.preferences.setRestartTailscale(true);
        running.check();
        running.app.toggleNotifications();
        fake.clock.advance(20);
        running.app.refresh();
        running.check(tailscaleStopped); // the problem is seen; the watchdog waits
        QVERIFY(!running.app.alertState().firstSeen.empty());
        QVERIFY(fake.recovery.performed.empty());
        fake.clock.advance(35);
        running.app.refresh();
        running.check(tailscaleStopped); // the watchdog acts: connect
        QCOMPARE(fake.recovery.performed.size(), std::size_t(1));
        QCOMPARE(fake.recovery.performed[0].first, TailscaleRecovery::Action::connect);
        QCOMPARE(fake.recovery.performed[0].second, 1);
        QVERIFY(running.app.alertState().firstSeen.empty());
        QCOMPARE(labelsOf(fake.notifier.posted), std::vector<std::string>{"switched-on"});

        // Success is remembered, and a check follows 15 seconds later (t = 55 + 15), beside
        // the minute's own check at t = 60, which finds Tailscale back.
        fake.recovery.pending(true);
        QCOMPARE(fake.preferences.lastTailscaleRecovery()->action,
                 TailscaleRecovery::Action::connect);
        fake.clock.advance(5);
        // The four are the launch, the refreshes at 20 and 55 seconds, and the minute timer at 60.
        // The refreshes do not push the timer back.
        QCOMPARE(fake.checks.started, 4);
        running.check();
        QCOMPARE(labelsOf(fake.notifier.posted),
                 (std::vector<std::string>{"switched-on", "tailscale-back after 1"}));
        // This stops at 69 seconds, one short of the follow-up, so the next step shows that the
        // fifth check starts at exactly 70.
        fake.clock.advance(9);
        QCOMPARE(fake.checks.started, 4);
        fake.clock.advance(1);
        QCOMPARE(fake.checks.started, 5);
    }

    void aFailedRecoveryActionIsNotRemembered() {
        Running running;
        auto& fake = running.fake;
        fake.preferences.setRestartTailscale(true);
        running.check(tailscaleStopped);
        // Tailscale has been down for 31 seconds when the next snapshot arrives, which is long
        // enough for the watchdog to act.
        fake.clock.advance(31);
        running.app.refresh();
        running.check(tailscaleStopped);
        QVERIFY(fake.recovery.pending);
        const auto checksBefore = fake.checks.started;
        fake.recovery.pending(false);
        // This reaches 51 seconds, past the 15 after which a success would be followed by a check
        // and short of the minute timer. A further check here could only be that follow-up.
        fake.clock.advance(20);
        QVERIFY(!fake.preferences.lastTailscaleRecovery());
        QCOMPARE(fake.checks.started, checksBefore);
    }

    // The preference is changed directly and not through the menu, so the watchdog's state is
    // cleared by the next snapshot, even though Tailscale is still down in it.
    void withTheRecoveryPreferenceOffEverySnapshotResetsTheWatchdog() {
        Running running;
        auto& fake = running.fake;
        fake.preferences.setRestartTailscale(true);
        running.check(tailscaleStopped);
        // Makes sure there is a state to clear, without which the comparison below would prove
        // nothing.
        QVERIFY(running.app.recoveryState().downSince.has_value());
        fake.preferences.setRestartTailscale(false);
        running.app.refresh();
        running.check(tailscaleStopped);
        QVERIFY(running.app.recoveryState() == TailscaleRecovery::State{});
        QVERIFY(fake.recovery.performed.empty());
    }

    // Scheme and host must match exactly, capitals included, while a path or query after the host
    // is ignored. Without the two slashes a URL has no host, so the last row opens nothing.
    void urlsOpenTheGuideOnlyForTheSchemeAndHost_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("shows");
        QTest::newRow("scheme and host") << "doravikcheck://guide" << 1;
        QTest::newRow("with a path") << "doravikcheck://guide/" << 1;
        QTest::newRow("with a query") << "doravikcheck://guide?from=mail" << 1;
        QTest::newRow("another host") << "doravikcheck://settings" << 0;
        QTest::newRow("host with a suffix") << "doravikcheck://guides" << 0;
        QTest::newRow("host in capitals") << "doravikcheck://GUIDE" << 0;
        QTest::newRow("another scheme") << "https://guide" << 0;
        QTest::newRow("scheme in capitals") << "DORAVIKCHECK://guide" << 0;
        QTest::newRow("no authority") << "doravikcheck:guide" << 0;
    }
    void urlsOpenTheGuideOnlyForTheSchemeAndHost() {
        QFETCH(QString, url);
        QFETCH(int, shows);
        Running running;
        running.app.openUrls({url.toStdString()});
        QCOMPARE(running.fake.guide.shows, shows);
    }

    // A foreign URL in front does not stop the search, and the second guide URL does not show the
    // window again.
    void theFirstGuideUrlOfSeveralOpensTheGuideOnce() {
        Running running;
        running.app.openUrls(
            {"https://example.org", "doravikcheck://guide", "doravikcheck://guide"});
        QCOMPARE(running.fake.guide.shows, 1);
    }

    // The second check repeats the facts of the first, so the guide is equal and is not handed
    // over again. Turning remote login off changes it, which gives the second call.
    void theGuideModelGetsOnlyAChangedGuide() {
        Running running;
        auto& fake = running.fake;
        running.check();
        QCOMPARE(fake.guide.guidesSet, 1);
        running.app.refresh();
        running.check();
        QCOMPARE(fake.guide.guidesSet, 1);
        running.app.refresh();
        running.check([](Facts& facts) { facts.remoteLoginOn = false; });
        QCOMPARE(fake.guide.guidesSet, 2);
    }

    // Opening the guide starts the second check at once, and the third comes 3 seconds later.
    void aVisibleGuideWindowChecksAtOnceAndEveryThreeSeconds() {
        Running running;
        auto& fake = running.fake;
        running.check();
        running.app.openGuide();
        QCOMPARE(fake.checks.started, 2);
        running.check();
        fake.clock.advance(3);
        QCOMPARE(fake.checks.started, 3);
        running.check();
        fake.guide.answers.visibility(false);
        // This ends 33 seconds after launch, before the minute timer is due, so the unchanged
        // count shows that hiding the window stopped the short interval.
        fake.clock.advance(30);
        QCOMPARE(fake.checks.started, 3);
    }

    // Each answer is stored, and the check it starts is finished before the next answer, so that
    // no request has to wait behind a running one.
    void theGuideAnswersAreStoredAndCheckedAgain() {
        Running running;
        auto& fake = running.fake;
        running.check();
        fake.guide.answers.otherWayIn(true);
        QVERIFY(fake.preferences.otherWayIn());
        QVERIFY(fake.guide.shown->otherWayIn);
        QCOMPARE(fake.checks.started, 2);
        running.check();

        fake.guide.answers.rehearsed(true);
        // What is stored is the time of the answer, not a plain yes. Taking the answer back
        // removes that time.
        QCOMPARE(fake.preferences.rehearsedAt(), std::optional<Time>(fake.clock.now()));
        QCOMPARE(fake.guide.shown->rehearsedAt, std::optional<Time>(fake.clock.now()));
        running.check();
        fake.guide.answers.rehearsed(false);
        QVERIFY(!fake.preferences.rehearsedAt());
        running.check();

        // Taking the card stores the address shown at that moment, so there has to be one.
        QVERIFY(fake.guide.shown->cardAddress.has_value());
        fake.guide.answers.cardTaken();
        QCOMPARE(fake.preferences.cardAddress(), fake.guide.shown->cardAddress);
        running.check();

        fake.guide.answers.accepted(true);
        // The guide's single yes accepts the reboot login warning and no other.
        QCOMPARE(fake.preferences.acceptedWarnings(), CheckIDSet{CheckID::rebootLogin});
        QVERIFY(fake.guide.accepted);
    }

    void aCardTakenWithoutAnAddressChangesNothing() {
        Running running;
        auto& fake = running.fake;
        // The snapshot is built by hand and passed straight to the fake, because the address is
        // removed from the finished guide and not from the facts.
        auto withoutAddress = readyMac(fake.clock.now());
        withoutAddress.guide.cardAddress.reset();
        fake.checks.finish(withoutAddress);
        fake.guide.answers.cardTaken();
        QVERIFY(!fake.preferences.cardAddress());
        // The count is still that of the launch, so the ignored answer did not start a check
        // either.
        QCOMPARE(fake.checks.started, 1);
    }

    // The level and the mark are independent: a warning alone colours the icon without a mark, and
    // a running backup adds the mark and the beat. The label follows both, with the backup's
    // sentence after the summary.
    void theIconFollowsTheOverallLevelAndTheAcceptedWarnings() {
        Running running;
        auto& fake = running.fake;
        running.check([](Facts& facts) { facts.autoRestart = false; });
        QCOMPARE(fake.statusItem.look.level, std::optional<Level>(Level::warn));
        QVERIFY(!fake.statusItem.look.mark);
        QCOMPARE(fake.statusItem.label,
                 std::string(
                     "Doravik Check: Reachable now. 1 thing could cut it off while you are away"));

        running.app.refresh();
        running.check([](Facts& facts) {
            facts.autoRestart = false;
            facts.backupRunning = true;
        });
        QVERIFY(fake.statusItem.look.mark);
        QCOMPARE(
            fake.statusItem.label,
            std::string("Doravik Check: Reachable now. 1 thing could cut it off while you are away "
                        "Time Machine is backing up. Do not restart now."));
        QVERIFY(fake.statusItem.beating);

        // The owner asked for less motion: the mark stays, the beat stops.
        fake.desktop.reduce = true;
        running.app.refresh();
        running.check([](Facts& facts) { facts.backupRunning = true; });
        QVERIFY(fake.statusItem.look.mark);
        QVERIFY(!fake.statusItem.beating);
    }

    // Closing the menu resumes the beat because the backup is still running in the last snapshot.
    // It ends for good only with a snapshot that has no backup.
    void theBeatPausesWhileTheMenuIsOpen() {
        Running running;
        auto& fake = running.fake;
        running.check([](Facts& facts) { facts.backupRunning = true; });
        QVERIFY(fake.statusItem.beating);
        fake.statusItem.handlers.menuWillOpen();
        QVERIFY(!fake.statusItem.beating);
        fake.statusItem.handlers.menuDidClose();
        QVERIFY(fake.statusItem.beating);
        running.app.refresh();
        running.check();
        QVERIFY(!fake.statusItem.beating);
    }

    // The flag passed to Running turns the debug lines on. Nothing may be printed when the check
    // finishes, only once the two seconds have passed.
    void theDebugLinesArePrintedTwoSecondsAfterLaunch() {
        Running running(true);
        running.check();
        QVERIFY(running.fake.out.str().empty());
        running.fake.clock.advance(2);
        const auto lines = QString::fromStdString(running.fake.out.str()).split('\n');
        // Three lines are printed, and the newline after the last one makes split return an empty
        // fourth piece.
        QCOMPARE(lines.size(), 4);
        QCOMPARE(
            lines[0],
            QString(
                "status item visible=true frame={{10, 0}, {26, 22}} screen={{0, 0}, {1280, 800}}"));
        // Only the start is compared, so the test does not depend on the number of menu items.
        QVERIFY(lines[1].startsWith("icon set=true menu items="));
        QCOMPARE(lines[2], QString("overall=ok"));
    }

    // The fakes are set up by hand here because the panel must be missing before launch. The
    // message goes to the error stream, and the first check starts all the same.
    void withoutAPanelTheOwnerIsToldOnceAndChecksGoOn() {
        FakeApp fake;
        fake.statusItem.available = false;
        AppController app(fake.ports(), Lang::en);
        app.launch();
        QVERIFY(fake.err.str().find("no panel shows status icons") != std::string::npos);
        QCOMPARE(fake.checks.started, 1);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The include after it brings in
// the generated code for Q_OBJECT, which a class declared in a source file needs in that same
// file.
QTEST_GUILESS_MAIN(AppControllerTest)
#include "AppControllerTest.moc"
