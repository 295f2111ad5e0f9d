// The status menu's items and what choosing each one does, on the fake desktop.

#include "app/shell/alerts/CheckDetailDialog.h"
#include "core/model/Text.h"
#include "core/restart/KeyDeposit.h"
#include "tests/app/fakes/RunningApp.h"

#include <QtTest>

using namespace quellin;
using namespace quellin::testing;

namespace {

// Drives the app controller against a fake desktop and checks what the menu shows and what each
// choice sets off. A typical test adjusts the facts through running.check, looks up a menu item by
// its title, hands it to app.choose, then reads what the fakes recorded: dialogs, scripts,
// clipboard, settings opened, quits. Answers to dialogs are button indexes queued with press()
// before the choice, because the dialog is asked and answered inside that call; with nothing
// queued it counts as dismissed. This helper sets the two facts that decide the restart items.
void fileVault(Facts& facts, bool on, bool authRestart) {
    facts.fileVaultOn = on;
    facts.authRestartSupported = authRestart;
}

} // namespace

// The class has no fields, so nothing carries over from one slot to the next: each builds the
// fakes it needs. Qt Test calls a slot ending in _data first and then runs the slot of the same
// name once per row. Q_OBJECT in a .cpp file is why the .moc file is included at the end.
class MenuActionsTest : public QObject {
    Q_OBJECT

  private slots:
    void theRestartItemsFollowTheAvailability_data() {
        QTest::addColumn<bool>("fileVaultOn");
        QTest::addColumn<bool>("authRestart");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QStringList>("buttons");
        // Authenticated restart is supported in this row and the items still stay away, so
        // FileVault alone decides whether they show. The button list is empty because the test
        // returns before it reads it.
        QTest::newRow("FileVault off: not needed") << false << true << false << QStringList{};
        QTest::newRow("supported")
            << true << true << true << QStringList{"Run in Terminal", "Cancel", "Copy Command"};
        // The items stay in the menu when the restart is unsupported, but their dialogs can only
        // explain: Close is the single button, with no command to run or copy.
        QTest::newRow("unsupported") << true << false << true << QStringList{"Close"};
    }
    void theRestartItemsFollowTheAvailability() {
        QFETCH(bool, fileVaultOn);
        QFETCH(bool, authRestart);
        QFETCH(bool, shown);
        QFETCH(QStringList, buttons);
        Running running;
        auto& fake = running.fake;
        // The facts have to be in place before the items are looked up, since the menu is built
        // from the result of the check.
        running.check([&](Facts& facts) { fileVault(facts, fileVaultOn, authRestart); });
        const auto safeRestart = fake.statusItem.item("Safe Restart…");
        const auto keyDeposit = fake.statusItem.item("Leave the Key for the Next Restart…");
        QCOMPARE(safeRestart.has_value(), shown);
        QCOMPARE(keyDeposit.has_value(), shown);
        // When the items are absent both optionals are empty, and dereferencing them below would
        // be undefined, so the hidden case ends here.
        if (!shown) {
            return;
        }
        // No answer is queued for either dialog, so both are dismissed. That lets one run compare
        // the buttons and also show that merely opening the dialogs launches nothing.
        running.app.choose(*safeRestart);
        running.app.choose(*keyDeposit);
        QCOMPARE(fake.dialogs.asked.size(), std::size_t(2));
        QCOMPARE(buttonsOf(fake.dialogs.asked[0]), buttons);
        QCOMPARE(buttonsOf(fake.dialogs.asked[1]), buttons);
        // Escape and the close button answer as Cancel, or Close where there is nothing to run.
        QCOMPARE(cancelOf(fake.dialogs.asked[0]), buttons.contains("Cancel") ? "Cancel" : "Close");
        QVERIFY(fake.scripts.launched.empty()); // both dismissed
    }

    void runningTheSafeRestartWritesItsScript() {
        Running running;
        auto& fake = running.fake;
        running.check([](Facts& facts) { fileVault(facts, true, true); });
        // Index 0 is "Run in Terminal" in the supported button list. It must be queued before
        // askSafeRestart, which asks the question and acts on the answer in one call.
        fake.dialogs.press(0);
        running.app.askSafeRestart();
        QCOMPARE(fake.scripts.launched.size(), std::size_t(1));
        QCOMPARE(fake.scripts.launched[0].first, std::string("safe-restart"));
        QCOMPARE(fake.scripts.launched[0].second, SafeRestart::script(Lang::en));
        // Each queued answer serves one dialog, so the second question needs its own. Its launch
        // is appended: launched[0] stays the safe restart and launched[1] is the key script.
        fake.dialogs.press(0);
        running.app.askKeyDeposit();
        QCOMPARE(fake.scripts.launched[1].first, std::string("leave-key"));
        QCOMPARE(fake.scripts.launched[1].second, KeyDeposit::script(Lang::en));
    }

    void copyCommandPutsTheCommandOnTheClipboard() {
        Running running;
        auto& fake = running.fake;
        running.check([](Facts& facts) { fileVault(facts, true, true); });
        // Index 2 is "Copy Command", the third button of the supported dialog.
        fake.dialogs.press(2);
        running.app.askKeyDeposit();
        QCOMPARE(fake.clipboard.text(),
                 std::optional<std::string>("sudo fdesetup authrestart -delayminutes -1"));
        fake.dialogs.press(2);
        running.app.askSafeRestart();
        // The two commands differ only in the delay argument, so this comparison also shows that
        // the second copy took the place of the first as the clipboard's current text.
        QCOMPARE(fake.clipboard.text(), std::optional<std::string>("sudo fdesetup authrestart"));
    }

    void aScriptThatCannotRunIsExplained() {
        Running running;
        auto& fake = running.fake;
        running.check([](Facts& facts) { fileVault(facts, true, true); });
        // The launcher's outcome is set before the question, as it is used once Run is pressed.
        // The reason in Failed has to reach the owner word for word as the dialog's informative
        // text.
        fake.scripts.outcome =
            ScriptLauncher::Failed{"The folder /tmp/DoravikCheck is open to other users"};
        fake.dialogs.press(0);
        running.app.askSafeRestart();
        // Running adds two dialogs per attempt: the question, then the explanation. So the
        // explanations in this test sit at the odd indexes 1, 3 and 5, and the list is not cleared
        // in between.
        QCOMPARE(fake.dialogs.asked.size(), std::size_t(2));
        QCOMPARE(fake.dialogs.asked[1].informative,
                 std::string("The folder /tmp/DoravikCheck is open to other users"));

        // NoTerminal carries the script's path, which the explanation must mention, and the full
        // command, which its second button copies.
        fake.scripts.outcome =
            ScriptLauncher::NoTerminal{"/run/user/1000/DoravikCheck/leave-key.command",
                                       "zsh /run/user/1000/DoravikCheck/leave-key.command"};
        // Two answers are queued for two dialogs in a row: 0 runs the script from the question,
        // then 1 copies the command from the explanation that follows.
        fake.dialogs.press(0);
        fake.dialogs.press(1);
        running.app.askKeyDeposit();
        QCOMPARE(fake.dialogs.asked[3].message, std::string("No terminal was found"));
        QVERIFY(fake.dialogs.asked[3].informative.find(
                    "/run/user/1000/DoravikCheck/leave-key.command") != std::string::npos);
        QCOMPARE(fake.clipboard.text(),
                 std::optional<std::string>("zsh /run/user/1000/DoravikCheck/leave-key.command"));

        // Without zsh a terminal would show an error for a moment at most; the owner is told
        // what to install and what to run, and may copy that.
        fake.clipboard.texts.clear();
        fake.scripts.outcome =
            ScriptLauncher::NoInterpreter{"zsh", "/run/user/1000/DoravikCheck/safe-restart.command",
                                          "zsh /run/user/1000/DoravikCheck/safe-restart.command"};
        fake.dialogs.press(0);
        fake.dialogs.press(1);
        running.app.askSafeRestart();
        QCOMPARE(fake.dialogs.asked[5].message, std::string("zsh is not installed"));
        QCOMPARE(buttonsOf(fake.dialogs.asked[5]), (QStringList{"Close", "Copy Command"}));
        const auto told = QString::fromStdString(fake.dialogs.asked[5].informative);
        // The text must name the install command and end with the command to run, set apart as its
        // own paragraph. On failure QVERIFY2 prints the whole text, which a plain QVERIFY would
        // not show.
        QVERIFY2(told.contains("sudo apt install zsh") &&
                     told.endsWith("\n\nzsh /run/user/1000/DoravikCheck/safe-restart.command"),
                 qPrintable(told));
        QCOMPARE(
            fake.clipboard.text(),
            std::optional<std::string>("zsh /run/user/1000/DoravikCheck/safe-restart.command"));
    }

    void theDetailDialogOffersWhatTheCheckAllows_data() {
        QTest::addColumn<bool>("sleepFails");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<bool>("withFix");
        // Only a warning can be accepted, so this row has the third button and the failure below
        // does not. Both rows have a settings address and advice on what to do.
        QTest::newRow("warning with a settings address")
            << false << "Stays off after a power cut"
            << QStringList{"Open Settings", "Close", "I Know (Stop Counting It)"} << true;
        QTest::newRow("failure") << true << "Sleeps after 1 min"
                                 << QStringList{"Open Settings", "Close"} << true;
    }
    void theDetailDialogOffersWhatTheCheckAllows() {
        QFETCH(bool, sleepFails);
        QFETCH(QString, title);
        QFETCH(QStringList, buttons);
        QFETCH(bool, withFix);
        Running running;
        auto& fake = running.fake;
        running.check([&](Facts& facts) {
            // This alone gives the warning of the first row. The failure row adds the sleep fact
            // on top, and its title then picks the sleep item instead of the power cut one.
            facts.autoRestart = false;
            if (sleepFails) {
                sleepsAfterOneMinute(facts);
            }
        });
        const auto item = fake.statusItem.item(title.toStdString());
        QVERIFY(item);
        const auto& results = running.app.report()->results;
        // The check behind the menu item is found by its title, to confirm that it really has a
        // settings address. Without this, a missing address would show up only as a puzzling
        // difference in the buttons.
        const auto result = std::find_if(results.begin(), results.end(), [&](const CheckResult& r) {
            return r.title == item->title;
        });
        QVERIFY(result != results.end() && result->settingsURL.has_value());
        running.app.choose(*item);
        QCOMPARE(fake.dialogs.asked.size(), std::size_t(1));
        const auto& alert = fake.dialogs.asked[0];
        QCOMPARE(QString::fromStdString(alert.message), title);
        QCOMPARE(buttonsOf(alert), buttons);
        QCOMPARE(cancelOf(alert), QString("Close"));
        // The search result is turned into a bool, so the test fails both when the advice is
        // missing and when it appears where a row says it should not.
        QCOMPARE(alert.informative.find("\n\nWhat to do\n") != std::string::npos, withFix);
    }

    // The dialog is built directly from a hand-made result, without the app or a menu. An address
    // alone must not bring up "Open Settings": with level ok only Close is left, and the text is
    // the detail with no advice added.
    void anOkCheckWithASettingsAddressOffersNoSettings() {
        CheckResult ok;
        ok.level = Level::ok;
        ok.title = "Starts up again after a power cut";
        ok.detail = "It starts by itself.";
        ok.settingsURL = "x-apple.systempreferences:com.apple.Energy-Settings.extension";
        const auto dialog = CheckDetailDialog::make(ok, false, Lang::en);
        QCOMPARE(buttonsOf(dialog.alert), QStringList{"Close"});
        QCOMPARE(dialog.alert.informative, std::string("It starts by itself."));
        QCOMPARE(dialog.alert.style, Alert::Style::informational);
    }

    void openSettingsOpensTheCheckAddress() {
        Running running;
        auto& fake = running.fake;
        running.check([](Facts& facts) { facts.autoRestart = false; });
        // Index 0 is "Open Settings" in the warning's dialog.
        fake.dialogs.press(0);
        running.app.choose(*fake.statusItem.item("Stays off after a power cut"));
        QCOMPARE(fake.opener.opened.size(), std::size_t(1));
        // Only the scheme is compared, so the test holds if the exact settings pane changes.
        QVERIFY(fake.opener.opened[0].starts_with("x-apple.systempreferences:"));
    }

    void acceptingAWarningAndCountingItAgain() {
        Running running;
        auto& fake = running.fake;
        running.check([](Facts& facts) { facts.autoRestart = false; });
        QCOMPARE(fake.statusItem.look.level, std::optional<Level>(Level::warn));
        // Index 2 is "I Know (Stop Counting It)". Accepting stores the check's ID in the
        // preferences and the overall level goes from warn to ok, although the fact itself has not
        // changed.
        fake.dialogs.press(2);
        running.app.choose(*fake.statusItem.item("Stays off after a power cut"));
        QCOMPARE(fake.preferences.acceptedWarnings(), CheckIDSet{CheckID::powerRestart});
        QCOMPARE(fake.statusItem.look.level, std::optional<Level>(Level::ok));
        // The accepted warning is marked in its title and drawn with the grey minus.
        const auto accepted = std::find_if(fake.statusItem.menu.begin(), fake.statusItem.menu.end(),
                                           [](const MenuItem& item) {
                                               // Acceptance changes the item's title, so the lookup
                                               // goes by action and image instead of by text.
                                               return item.action == MenuItem::Action::showDetail &&
                                                      item.image == MenuItem::Image::accepted;
                                           });
        QVERIFY(accepted != fake.statusItem.menu.end());
        // The same button position now takes the acceptance back: the stored set becomes empty and
        // the level returns to warn.
        fake.dialogs.press(2);
        running.app.choose(*accepted);
        QCOMPARE(buttonsOf(fake.dialogs.asked[1]).last(), QString("Count It Again"));
        QVERIFY(fake.preferences.acceptedWarnings().empty());
        QCOMPARE(fake.statusItem.look.level, std::optional<Level>(Level::warn));
    }

    void theRestartCheckWithStepsOpensTheGuide() {
        Running running;
        auto& fake = running.fake;
        running.check([](Facts& facts) { facts.remoteLoginOn = false; });
        const auto restart = std::find_if(fake.statusItem.menu.begin(), fake.statusItem.menu.end(),
                                          [&](const MenuItem& item) {
                                              // Turning remote login off is the only change to the
                                              // facts, so the first detail item drawn as a warning
                                              // is taken to be the restart check.
                                              return item.action == MenuItem::Action::showDetail &&
                                                     item.image == MenuItem::Image::warn;
                                          });
        QVERIFY(restart != fake.statusItem.menu.end());
        // This is a detail item like the others, yet choosing it must open the guide and ask no
        // dialog. The step chosen afterwards raises the count from 1 to 2.
        running.app.choose(*restart);
        QCOMPARE(fake.guide.shows, 1);
        QVERIFY(fake.dialogs.asked.empty());
        // Its steps open the guide too, indented under it.
        const auto step = std::find_if(
            fake.statusItem.menu.begin(), fake.statusItem.menu.end(),
            [](const MenuItem& item) { return item.action == MenuItem::Action::showStep; });
        QVERIFY(step != fake.statusItem.menu.end());
        QCOMPARE(step->indent, 1);
        running.app.choose(*step);
        QCOMPARE(fake.guide.shows, 2);
    }

    void tagsFromAnOlderMenuAreIgnored() {
        Running running;
        auto& fake = running.fake;
        running.check();
        // Indexes beyond the end and below zero are both tried. Neither may reach a result or a
        // step, so no dialog and no guide appears.
        running.app.showDetail(99);
        running.app.showDetail(-1);
        running.app.showStep(99);
        QVERIFY(fake.dialogs.asked.empty());
        QCOMPARE(fake.guide.shows, 0);
    }

    void copyResultsPutsTheReportOnTheClipboard() {
        Running running;
        auto& fake = running.fake;
        // Copying before the check has run must leave the clipboard untouched: text() gives an
        // empty optional, not an empty string.
        running.app.copyResults();
        QVERIFY(!fake.clipboard.text());
        running.check();
        QVERIFY(fake.statusItem.item("Copy Results")->enabled);
        QCOMPARE(fake.statusItem.item("Last checked 9:41")->enabled, false);
        running.app.choose(*fake.statusItem.item("Copy Results"));
        // The expected text comes from rendering the same report in the same language, so the test
        // follows changes in wording and checks only that the whole report is copied.
        QCOMPARE(fake.clipboard.text(),
                 std::optional<std::string>(Text::render(*running.app.report(), Lang::en)));
    }

    void theTailscaleSwitchAsksBeforeTurningOn() {
        Running running;
        auto& fake = running.fake;
        running.check();
        const auto title = std::string("Restart Tailscale When It Stops");
        fake.dialogs.press(1); // Cancel
        // The item is looked up by title again for every choice, so each one acts on the menu as
        // it is now, with its current check mark.
        running.app.choose(*fake.statusItem.item(title));
        QVERIFY(!fake.preferences.restartTailscale());
        QCOMPARE(buttonsOf(fake.dialogs.asked[0]), (QStringList{"Turn On", "Cancel"}));
        QCOMPARE(cancelOf(fake.dialogs.asked[0]), QString("Cancel"));
        fake.dialogs.press(0);
        running.app.choose(*fake.statusItem.item(title));
        QVERIFY(fake.preferences.restartTailscale());
        QCOMPARE(fake.statusItem.item(title)->checked, std::optional<bool>(true));
        QCOMPARE(fake.checks.started, 2);
        // Switching off asks nothing. The two dialogs counted below are the cancelled and the
        // confirmed attempt to turn it on.
        running.app.choose(*fake.statusItem.item(title));
        QVERIFY(!fake.preferences.restartTailscale());
        QCOMPARE(fake.dialogs.asked.size(), std::size_t(2));
    }

    void theLastRecoveryIsShownUnderItsSwitch() {
        Running running;
        auto& fake = running.fake;
        // The record is stored before the check so that the menu built afterwards can include it.
        fake.preferences.setLastTailscaleRecovery(Preferences::TailscaleRecoveryRecord{
            TailscaleRecovery::Action::launch, fake.clock.now()});
        running.check();
        const auto titles = fake.statusItem.titles();
        const auto at = std::find(titles.begin(), titles.end(), "Restart Tailscale When It Stops");
        QVERIFY(at + 1 != titles.end());
        // The row is found by its place right after the switch, not by its wording. It only
        // informs, so it must be disabled, and it is indented by one to belong to the switch.
        const auto last = fake.statusItem.item(*(at + 1));
        QVERIFY(!last->enabled);
        QCOMPARE(last->indent, 1);
    }

    void launchAtLoginFromEachPlace_data() {
        QTest::addColumn<int>("place");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("dialogs");
        QTest::addColumn<int>("quits");
        // An answer of -1 means that no dialog is expected and nothing is queued. In the other
        // rows it is the button index: 0 is Not Now or Quit, 1 is Turn On Anyway or Continue.
        QTest::newRow("installed: on at once")
            << int(InstallPlace::applications) << -1 << true << 0 << 0;
        QTest::newRow("elsewhere, Not Now") << int(InstallPlace::elsewhere) << 0 << false << 1 << 0;
        QTest::newRow("elsewhere, Turn On Anyway")
            << int(InstallPlace::elsewhere) << 1 << true << 1 << 0;
        QTest::newRow("temporary copy, Quit")
            << int(InstallPlace::translocated) << 0 << false << 1 << 1;
        // Continuing from a temporary copy keeps the app running but still leaves the login item
        // off, unlike Turn On Anyway in the row for elsewhere.
        QTest::newRow("temporary copy, Continue")
            << int(InstallPlace::translocated) << 1 << false << 1 << 0;
    }
    void launchAtLoginFromEachPlace() {
        QFETCH(int, place);
        QFETCH(int, answer);
        QFETCH(bool, enabled);
        QFETCH(int, dialogs);
        QFETCH(int, quits);
        FakeApp fake;
        // The place is set before the controller is built and launched, so startup and the later
        // choice see the same one.
        fake.loginItems.where = static_cast<InstallPlace>(place);
        AppController app(fake.ports(), Lang::en);
        app.launch();
        fake.clock.runDue();
        // Dialogs and quits from the launch are dropped here, so the counts below belong to the
        // menu choice alone.
        fake.dialogs.asked.clear();
        fake.desktop.quits = 0;
        // The guard matters because -1 cast to std::size_t would become a huge button index.
        if (answer >= 0) {
            fake.dialogs.press(static_cast<std::size_t>(answer));
        }
        app.choose(*fake.statusItem.item("Launch at Login"));
        QCOMPARE(fake.loginItems.current == LoginItems::Status::enabled, enabled);
        QCOMPARE(static_cast<int>(fake.dialogs.asked.size()), dialogs);
        QCOMPARE(fake.desktop.quits, quits);
        QCOMPARE(fake.statusItem.item("Launch at Login")->checked, std::optional<bool>(enabled));
        if (place == int(InstallPlace::elsewhere)) {
            QCOMPARE(
                fake.dialogs.asked[0].informative,
                std::string(
                    "Doravik Check is in \"Downloads\" now. If Launch at Login is turned on from "
                    "here and the app is later moved or deleted, it may stop starting. Moving it "
                    "to the Applications folder first is the safer order."));
        }
    }

    void launchAtLoginOffAndItsFailures() {
        Running running;
        auto& fake = running.fake;
        // The status is set directly on the fake, so the first toggle has something to turn off.
        // The list of switches then holds a single false.
        fake.loginItems.current = LoginItems::Status::enabled;
        running.app.toggleLoginItem();
        QCOMPARE(fake.loginItems.switched, std::vector<bool>{false});
        QCOMPARE(fake.statusItem.item("Launch at Login")->checked, std::optional<bool>(false));

        // The item is off by now, so this toggle tries to turn it on and fails. The reason is
        // passed on unchanged, and the check mark must keep showing the real state, not the one
        // asked for.
        fake.loginItems.failure = "The folder ~/.config/autostart is read-only";
        running.app.toggleLoginItem();
        QCOMPARE(fake.dialogs.asked.size(), std::size_t(1));
        QCOMPARE(fake.dialogs.asked[0].message, std::string("Could not change Launch at Login"));
        QCOMPARE(fake.dialogs.asked[0].informative,
                 std::string("The folder ~/.config/autostart is read-only"));
        QCOMPARE(fake.statusItem.item("Launch at Login")->checked, std::optional<bool>(false));
    }

    void aLoginItemWaitingForApprovalPointsToTheSettings() {
        Running running;
        auto& fake = running.fake;
        // Turning on succeeds but leaves the item waiting for approval. The queued 0 presses the
        // first button of the dialog that follows, which opens the approval settings once.
        fake.loginItems.afterOn = LoginItems::Status::requiresApproval;
        fake.dialogs.press(0);
        running.app.toggleLoginItem();
        QCOMPARE(fake.dialogs.asked[0].message, std::string("Allow it in System Settings"));
        QCOMPARE(fake.loginItems.approvalOpened, 1);
        // Every status other than enabled reads as off, so choosing it again registers again.
        running.app.toggleLoginItem();
        // If waiting for approval were read as on, the second entry would be false.
        QCOMPARE(fake.loginItems.switched, (std::vector<bool>{true, true}));
    }

    void quitEndsTheApplication() {
        Running running;
        running.app.choose(*running.fake.statusItem.item("Quit Doravik Check"));
        QCOMPARE(running.fake.desktop.quits, 1);
    }

    void japaneseMenu() {
        FakeApp fake;
        // The language is fixed when the controller is built, so this test makes its own. Nothing
        // here lets the check finish, so both the menu and the label must show the state of
        // checking.
        AppController app(fake.ports(), Lang::ja);
        app.launch();
        QVERIFY(fake.statusItem.item("点検中…"));
        QVERIFY(fake.statusItem.item("締め出されないための準備…"));
        QVERIFY(fake.statusItem.item("いますぐ点検"));
        QVERIFY(fake.statusItem.item("結果をコピー"));
        QVERIFY(fake.statusItem.item("ログイン時に起動"));
        QVERIFY(fake.statusItem.item("Doravik Check を終了"));
        QCOMPARE(fake.statusItem.label, std::string("Doravik Check: 点検中…"));
    }
};

// The guiless main creates a QCoreApplication, so no display is needed. That is enough because
// dialogs, clipboard and status item are all fakes here.
QTEST_GUILESS_MAIN(MenuActionsTest)
#include "MenuActionsTest.moc"
