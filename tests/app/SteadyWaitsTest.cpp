// The application's waits are measured on the steady clock: setting the system's clock (by
// hand, a time server, a dead clock battery) neither hastens nor holds back the Tailscale
// watchdog, a problem's announcement or the check that opening the menu asks for. The wall
// clock is kept for what is shown and stored.

#include "app/shell/AppController.h"
#include "tests/app/fakes/RunningApp.h"

#include <QtTest>

using namespace quellin;
using namespace quellin::testing;

namespace {

enum class Wait { problemSettles, watchdogSettles, reportGoesStale };

void networkDown(Facts& facts) {
    facts.networkUp = false;
}

} // namespace

class SteadyWaitsTest : public QObject {
    Q_OBJECT

  private slots:
    void waitsIgnoreTheSystemClockBeingSet_data() {
        QTest::addColumn<Wait>("wait");
        QTest::addColumn<double>("jump");
        const std::pair<const char*, Wait> waits[] = {
            {"a problem's settling", Wait::problemSettles},
            {"the watchdog's settling", Wait::watchdogSettles},
            {"the report's age", Wait::reportGoesStale},
        };
        const std::pair<const char*, double> jumps[] = {
            {"the clock stays", 0.0},
            {"set back an hour", -3600.0},
            {"set forward an hour", 3600.0},
            {"set back a year", -365.0 * 24 * 3600},
        };
        for (const auto& [waitName, wait] : waits) {
            for (const auto& [jumpName, jump] : jumps) {
                QTest::addRow("%s, %s", waitName, jumpName) << wait << jump;
            }
        }
    }
    void waitsIgnoreTheSystemClockBeingSet() {
        QFETCH(Wait, wait);
        QFETCH(double, jump);
        Running running;
        auto& fake = running.fake;
        fake.preferences.setRestartTailscale(true);
        running.check();
        running.app.toggleNotifications();
        const auto change = wait == Wait::watchdogSettles ? tailscaleStopped : networkDown;
        running.app.refresh();
        running.check(change); // first seen; the report is new
        const auto started = fake.checks.started;

        // The clock is set during the wait; a while on, no wait is over.
        fake.clock.setWallClock(jump);
        fake.clock.advance(wait == Wait::reportGoesStale ? 10 : 20);
        switch (wait) {
        case Wait::problemSettles:
        case Wait::watchdogSettles:
            running.app.refresh();
            running.check(change);
            QCOMPARE(fake.notifier.posted.size(), std::size_t(1)); // "switched-on" alone
            QVERIFY(fake.recovery.performed.empty());
            break;
        case Wait::reportGoesStale:
            fake.statusItem.handlers.menuWillOpen();
            fake.statusItem.handlers.menuDidClose();
            QCOMPARE(fake.checks.started, started);
            break;
        }

        // Past the wait (45 s, 30 s, 15 s) on the steady clock, whatever the wall clock says.
        fake.clock.advance(wait == Wait::problemSettles    ? 26
                           : wait == Wait::watchdogSettles ? 11
                                                           : 6);
        switch (wait) {
        case Wait::problemSettles:
            running.app.refresh();
            running.check(change);
            QCOMPARE(fake.notifier.posted.size(), std::size_t(2));
            QCOMPARE(fake.notifier.posted[1].title, std::string("Not reachable as it stands"));
            break;
        case Wait::watchdogSettles:
            running.app.refresh();
            running.check(change);
            QCOMPARE(fake.recovery.performed.size(), std::size_t(1));
            // The time of a successful action is a wall-clock time: the menu shows it.
            fake.recovery.pending(true);
            QCOMPARE(fake.preferences.lastTailscaleRecovery()->at, fake.clock.now());
            break;
        case Wait::reportGoesStale:
            fake.statusItem.handlers.menuWillOpen();
            QCOMPARE(fake.checks.started, started + 1);
            break;
        }
    }
};

QTEST_GUILESS_MAIN(SteadyWaitsTest)
#include "SteadyWaitsTest.moc"
