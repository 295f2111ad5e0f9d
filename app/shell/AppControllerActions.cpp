// The status menu's actions and the dialogs they open.

#include "app/shell/AppController.h"
#include "app/shell/MenuBuilder.h"
#include "app/shell/alerts/CheckDetailDialog.h"
#include "app/shell/alerts/RestartDialog.h"
#include "app/shell/alerts/ScriptDialogs.h"
#include "app/shell/alerts/SwitchDialogs.h"
#include "core/alerts/ProblemAlert.h"
#include "core/model/Text.h"
#include "core/restart/KeyDeposit.h"

namespace quellin {

// Reads the stored settings and the login item's status afresh, joins them with the controller's
// own state and hands the built menu to the status item. The toggles below call it once a change
// has ended, so a tick shows what is really stored or registered, not what was asked for.
void AppController::rebuildMenu() {
    MenuInputs inputs;
    inputs.report = m_report;
    inputs.accepted = m_accepted;
    inputs.lang = m_lang;
    inputs.safeRestart = m_safeRestart;
    inputs.notifyProblems = m_ports.preferences.notifyProblems();
    inputs.restartTailscale = m_ports.preferences.restartTailscale();
    inputs.lastRecovery = m_ports.preferences.lastTailscaleRecovery();
    // A login item that still waits for approval shows without a tick, as does one that was not
    // found.
    inputs.launchAtLogin = m_ports.loginItems.status() == LoginItems::Status::enabled;
    inputs.os = m_ports.os;
    if (m_report) {
        inputs.lastCheckedTime = m_ports.shortTime(m_report->checkedAt);
    }
    auto menu = MenuBuilder::build(inputs);
    // These lists must come from the same build as the items set below: a tag is an index into
    // them, so a list kept from an earlier menu would open the wrong check.
    m_shownChecks = std::move(menu.shownChecks);
    m_shownSteps = std::move(menu.shownSteps);
    m_ports.statusItem.setMenu(menu.items);
}

void AppController::choose(const MenuItem& item) {
    using Action = MenuItem::Action;
    switch (item.action) {
    case Action::none:
        return;
    case Action::showDetail:
        return showDetail(item.tag);
    case Action::showStep:
        return showStep(item.tag);
    case Action::openGuide:
        return openGuide();
    case Action::askSafeRestart:
        return askSafeRestart();
    case Action::askKeyDeposit:
        return askKeyDeposit();
    case Action::refresh:
        return refresh();
    case Action::copyResults:
        return copyResults();
    case Action::toggleNotifications:
        return toggleNotifications();
    case Action::toggleTailscaleRecovery:
        return toggleTailscaleRecovery();
    case Action::toggleLoginItem:
        return toggleLoginItem();
    case Action::quit:
        return m_ports.desktop.quit();
    }
}

// Opens the dialog of one check and carries out the answer. With three shown checks the tags 0 to
// 2 pass, while 3 and the default -1 of an item without a tag do nothing.
void AppController::showDetail(int tag) {
    // A tag from a menu built before the latest rebuild may point past the list.
    if (tag < 0 || static_cast<std::size_t>(tag) >= m_shownChecks.size()) {
        return;
    }
    // A copy, because the dialog blocks while it is open and a rebuild in the meantime could
    // replace the list under a reference.
    const auto result = m_shownChecks[static_cast<std::size_t>(tag)];
    // With steps, this check goes to the guide window, as a click on a step does; without steps it
    // gets the plain dialog.
    if (result.id == CheckID::rebootLogin && !result.steps.empty()) {
        return openGuide();
    }
    // Acceptance counts for warnings alone: a check that was accepted and has since become a
    // failure is shown as not accepted.
    const bool accepted = result.level == Level::warn && m_accepted.contains(result.id);
    const auto choice =
        askChoice(m_ports.dialogs, CheckDetailDialog::make(result, accepted, m_lang));
    if (!choice) {
        return;
    }
    switch (*choice) {
    case CheckDetailDialog::Choice::openSettings:
        // A check without a settings address does nothing here; the line is logged when there is
        // an address and opening it failed.
        if (result.settingsURL && !m_ports.opener.openUrl(*result.settingsURL)) {
            m_ports.log.info("updates", "settings: nothing opens " + *result.settingsURL);
        }
        return;
    case CheckDetailDialog::Choice::close:
        return;
    case CheckDetailDialog::Choice::toggleAccepted:
        return setAccepted(result.id, !accepted);
    }
}

// Each step leads to the same guide window, so the tag is checked for its range but not passed on.
void AppController::showStep(int tag) {
    if (tag >= 0 && static_cast<std::size_t>(tag) < m_shownSteps.size()) {
        openGuide();
    }
}

void AppController::askSafeRestart() {
    askRestart(SafeRestart::headline(m_safeRestart, m_lang, m_platform),
               SafeRestart::explanation(m_safeRestart, m_userName, m_ports.guide.guide(), m_lang,
                                        m_platform),
               SafeRestart::script(m_lang), "safe-restart", SafeRestart::command);
}

void AppController::askKeyDeposit() {
    askRestart(KeyDeposit::headline(m_safeRestart, m_lang, m_platform),
               KeyDeposit::explanation(m_safeRestart, m_userName, m_lang, m_platform),
               KeyDeposit::script(m_lang), "leave-key", KeyDeposit::command);
}

// Shared by both restart dialogs. Running hands the whole script to the launcher; copying puts
// just the command on the clipboard and starts nothing. `script` and `fileName` may be temporaries
// of the caller that end when this returns, so references to them must not be kept.
void AppController::askRestart(std::string headline, std::string explanation,
                               const std::string& script, const std::string& fileName,
                               std::string_view command) {
    const auto choice =
        askChoice(m_ports.dialogs, RestartDialog::make(std::move(headline), std::move(explanation),
                                                       m_safeRestart, m_lang));
    if (!choice) {
        return;
    }
    switch (*choice) {
    case RestartDialog::Choice::run:
        return runScript(fileName, script);
    case RestartDialog::Choice::copy:
        return m_ports.clipboard.setText(std::string(command));
    case RestartDialog::Choice::close:
        return;
    }
}

// Launches the script and turns an outcome that needs the owner into a dialog; one that matches
// none of the three branches is passed over in silence. The pointers look into `outcome`, which
// therefore has to outlive the dialogs.
void AppController::runScript(const std::string& fileName, const std::string& script) {
    const auto outcome = m_ports.scripts.launch(fileName, script);
    if (const auto* failed = std::get_if<ScriptLauncher::Failed>(&outcome)) {
        m_ports.dialogs.ask(ScriptDialogs::failed(failed->reason, m_lang));
    } else if (const auto* manual = std::get_if<ScriptLauncher::NoTerminal>(&outcome)) {
        // Dismissing the dialog gives no value, which `value_or(false)` turns into a no, so the
        // clipboard keeps its content.
        if (askChoice(m_ports.dialogs,
                      ScriptDialogs::noTerminal(manual->path, manual->command, m_lang))
                .value_or(false)) {
            m_ports.clipboard.setText(manual->command);
        }
    } else if (const auto* missing = std::get_if<ScriptLauncher::NoInterpreter>(&outcome)) {
        if (askChoice(m_ports.dialogs,
                      ScriptDialogs::noInterpreter(missing->interpreter, missing->path,
                                                   missing->command, m_lang))
                .value_or(false)) {
            m_ports.clipboard.setText(missing->command);
        }
    }
}

void AppController::copyResults() {
    if (m_report) {
        m_ports.clipboard.setText(Text::render(*m_report, m_lang));
    }
}

void AppController::toggleTailscaleRecovery() {
    const bool on = !m_ports.preferences.restartTailscale();
    // Switching on needs a yes, and a dismissed dialog is a no. Switching off skips the question,
    // since `&&` stops at a false `on`. After a refusal nothing has changed, so no rebuild is
    // needed.
    if (on &&
        !askChoice(m_ports.dialogs, SwitchDialogs::tailscaleRecovery(m_lang)).value_or(false)) {
        return;
    }
    save(
        NotSavedDialog::Change::tailscaleRecovery,
        [on](Preferences& preferences) { return preferences.setRestartTailscale(on); },
        [this, on](bool stored) {
            // The recovery state starts over once the new setting is stored; after a failed save
            // it stays as it was, along with the old setting. The menu is rebuilt in both cases.
            if (stored) {
                m_recoveryState = {};
            }
            rebuildMenu();
            if (stored && on) {
                refresh();
            }
        });
}

// Switching off is saved straight away. Switching on takes two callbacks, first the permission and
// then the save, and the setting stays off until both have succeeded.
void AppController::toggleNotifications() {
    if (m_ports.preferences.notifyProblems()) {
        return save(
            NotSavedDialog::Change::notifications,
            [](Preferences& preferences) { return preferences.setNotifyProblems(false); },
            [this](bool) { rebuildMenu(); });
    }
    // One question at a time: clicks while it is out would each end in the same answer.
    if (m_askingPermission) {
        return;
    }
    m_askingPermission = true;
    m_ports.notifier.requestPermission(
        m_lifetime.wrap([this](bool granted, std::optional<std::string> error) {
            // Cleared before any branch below, or a refusal would leave the flag set and later
            // clicks would be ignored.
            m_askingPermission = false;
            if (error) {
                m_ports.log.error("notify", "permission: " + *error);
            }
            if (!granted) {
                const auto dialog = SwitchDialogs::notificationsDenied(
                    m_ports.notifier.grantedBy(), m_ports.notifier.hasSettings(), error, m_lang);
                if (askChoice(m_ports.dialogs, dialog).value_or(false)) {
                    m_ports.notifier.openSettings();
                }
                return;
            }
            // What is already wrong when notifications are switched on is not news. The switch
            // is written last, so it is never on without that.
            const auto announced = knowingCurrentProblems(m_accepted).announced;
            save(
                NotSavedDialog::Change::notifications,
                [announced](Preferences& preferences) {
                    // Returning the first failure skips the switch, so notifications stay off when
                    // the announced problems could not be stored.
                    if (auto stored = preferences.setAnnouncedProblems(announced); !stored) {
                        return stored;
                    }
                    return preferences.setNotifyProblems(true);
                },
                [this](bool stored) {
                    if (stored) {
                        // Worked out again now that the save has ended, from `m_accepted` as it
                        // stands at this point; the change above carried its own copy of the
                        // earlier value.
                        m_alertState = knowingCurrentProblems(m_accepted);
                    }
                    rebuildMenu();
                    if (stored) {
                        post(ProblemAlert::confirmationTitle(m_lang),
                             ProblemAlert::confirmationBody(m_lang), "switched-on");
                    }
                });
        }));
}

void AppController::toggleLoginItem() {
    auto& loginItems = m_ports.loginItems;
    // Any status but `enabled` means switching on, so a click on an item that waits for approval
    // registers it again and can then reach the approval question below.
    const bool switchingOn = loginItems.status() != LoginItems::Status::enabled;
    if (switchingOn) {
        // The place matters for switching on alone; a login item can be removed wherever the
        // program lives.
        switch (loginItems.place()) {
        case InstallPlace::translocated:
            // Nothing is registered from here, whatever the answer: a yes quits the application
            // and anything else leaves it running.
            if (askChoice(m_ports.dialogs, SwitchDialogs::moveGuidance(m_lang)).value_or(false)) {
                m_ports.desktop.quit();
            }
            return;
        case InstallPlace::elsewhere:
            if (!askChoice(m_ports.dialogs,
                           SwitchDialogs::outsideApplications(loginItems.folderName(), m_lang))
                     .value_or(false)) {
                return;
            }
            break;
        case InstallPlace::applications:
            break;
        }
    }
    // A failure is shown but does not end the method, because the menu still has to be rebuilt
    // from the status that resulted.
    if (const auto failure = loginItems.set(switchingOn)) {
        m_ports.dialogs.ask(SwitchDialogs::loginItemFailed(*failure, m_lang).alert);
    }
    // The status is read a second time because registering without a failure does not yet mean the
    // item is enabled.
    if (loginItems.status() == LoginItems::Status::requiresApproval &&
        askChoice(m_ports.dialogs, SwitchDialogs::loginItemNeedsApproval(m_lang)).value_or(false)) {
        loginItems.openApprovalSettings();
    }
    rebuildMenu();
}

} // namespace quellin
