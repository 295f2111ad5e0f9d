#pragma once

#include "app/shell/CheckSource.h"
#include "app/shell/Clipboard.h"
#include "app/shell/Clock.h"
#include "app/shell/Desktop.h"
#include "app/shell/Dialogs.h"
#include "app/shell/GuidePresenter.h"
#include "app/shell/LifetimeGuard.h"
#include "app/shell/Log.h"
#include "app/shell/LoginItems.h"
#include "app/shell/MenuItem.h"
#include "app/shell/Notifier.h"
#include "app/shell/Opener.h"
#include "app/shell/PreferenceWriter.h"
#include "app/shell/Pulse.h"
#include "app/shell/RecoveryRunner.h"
#include "app/shell/ScriptLauncher.h"
#include "app/shell/StatusItem.h"
#include "app/shell/alerts/NotSavedDialog.h"
#include "core/alerts/ProblemAlert.h"
#include "core/alerts/TailscaleRecovery.h"
#include "core/base/Lang.h"
#include "core/entry/Snapshot.h"
#include "core/platform/System.h"
#include "core/settings/Preferences.h"

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace quellin {

/// What the application runs on: the ports to the desktop and the owner's stored settings.
struct AppPorts {
    CheckSource& checks;
    Clock& clock;
    StatusItem& statusItem;
    Dialogs& dialogs;
    Notifier& notifier;
    Clipboard& clipboard;
    Opener& opener;
    ScriptLauncher& scripts;
    RecoveryRunner& recovery;
    LoginItems& loginItems;
    GuidePresenter& guide;
    Desktop& desktop;
    Log& log;
    /// The owner's settings as stored; read on the main thread.
    Preferences& preferences;
    /// Where every change to them goes; nothing is written on the main thread.
    PreferenceWriter& writer;
    /// The owner's short time format, for "Last checked".
    std::function<std::string(Time)> shortTime;
    /// The running system's version (and name, on Linux), for the version line.
    OSVersion os;
    /// Standard output (the QUELLIN_DEBUG lines) and standard error.
    std::ostream& out;
    std::ostream& err;
    /// QUELLIN_DEBUG is "1".
    bool debug = false;
};

/// The running menu-bar application: checks in the background every minute and on demand,
/// and hands every result, on the main thread and always in the same order, to what shows
/// or acts on it. Everything here runs on the main thread.
class AppController {
  public:
    static constexpr double refreshInterval = 60;
    /// Opening the menu starts a check when the last one is older than this.
    static constexpr double staleMenuSeconds = 15;
    /// The guide window refreshes this often while it is visible.
    static constexpr double guideRefreshInterval = 3;
    /// A check follows a successful Tailscale recovery after this long.
    static constexpr double afterRecoverySeconds = 15;

    AppController(AppPorts ports, Lang lang);
    AppController(const AppController&) = delete;
    AppController& operator=(const AppController&) = delete;

    /// The launch sequence: icon, menu, first check, the timer, the install place.
    void launch();
    /// Starts a check, or asks for one more when a check is running.
    void refresh();
    /// Opens the guide window for an address of the product's scheme with host "guide";
    /// other addresses are ignored.
    void openUrls(const std::vector<std::string>& urls);
    void openGuide();
    void menuWillOpen();
    void menuDidClose();
    /// Carries out the action of a menu item.
    void choose(const MenuItem& item);

    // Menu actions.
    void showDetail(int tag);
    void showStep(int tag);
    void askSafeRestart();
    void askKeyDeposit();
    void copyResults();
    void toggleNotifications();
    void toggleTailscaleRecovery();
    void toggleLoginItem();

    const std::optional<Report>& report() const { return m_report; }
    const CheckIDSet& accepted() const { return m_accepted; }
    const ProblemAlert::State& alertState() const { return m_alertState; }
    const TailscaleRecovery::State& recoveryState() const { return m_recoveryState; }
    bool isChecking() const { return m_isChecking; }

  private:
    void apply(Snapshot snapshot);
    void applyGuide(const UnlockGuide& guide);
    void logUpdates(const std::optional<std::vector<PendingUpdate>>& updates);
    void announceUpdates(const std::optional<std::vector<PendingUpdate>>& updates);
    void logChange(std::optional<std::string>& logged, const std::string& prefix,
                   const std::string& value);
    bool stepRecovery(const Snapshot& snapshot);
    void stepProblemAlert();
    void rebuildMenu();
    void updateIcon();
    void setAccepted(CheckID check, bool on);
    /// The alert state that counts every current problem as announced.
    ProblemAlert::State knowingCurrentProblems(const CheckIDSet& accepted) const;
    /// Writes an owner's `change`; when it fails, says so once and shows the menu as stored.
    /// `after` runs on the main thread either way, told whether it was stored.
    void save(NotSavedDialog::Change change, PreferenceWriter::Change write,
              std::function<void(bool stored)> after);
    /// Writes what the application remembers between runs; a failure is logged as `what`.
    void remember(const std::string& what, PreferenceWriter::Change write);
    void post(std::string title, std::string body, std::string label);
    void askRestart(std::string headline, std::string explanation, const std::string& script,
                    const std::string& fileName, std::string_view command);
    void runScript(const std::string& fileName, const std::string& script);
    void installGuideAnswers();
    /// Saves an answer given in the guide; once it is stored, `show` writes it into the guide
    /// on screen and the checks run again.
    void saveGuideAnswer(NotSavedDialog::Change change, PreferenceWriter::Change write,
                         std::function<void(UnlockGuide&)> show);
    void guideVisibility(bool visible);
    void printDiagnostics();

    AppPorts m_ports;
    const Lang m_lang;
    std::optional<Report> m_report;
    /// When the check that made `m_report` was started, on the steady clock.
    SteadyTime m_reportStartedAt;
    /// When the running check was started.
    SteadyTime m_checkStartedAt;
    SafeRestart::Availability m_safeRestart = SafeRestart::Availability::unknown;
    Platform m_platform = Platform::mac;
    std::string m_userName;
    std::vector<CheckResult> m_shownChecks;
    std::vector<CheckStep> m_shownSteps;
    CheckIDSet m_accepted;
    ProblemAlert::State m_alertState;
    TailscaleRecovery::State m_recoveryState;
    /// The pending updates announced in this run, so a store that cannot be written never
    /// has the same notice posted again.
    std::optional<std::string> m_announcedUpdate;
    std::optional<std::string> m_loggedUpdates;
    std::optional<std::string> m_loggedBackup;
    std::optional<std::string> m_loggedTailscale;
    bool m_isChecking = false;
    bool m_needsAnotherCheck = false;
    /// Whether notifications may be shown is being asked.
    bool m_askingPermission = false;
    bool m_menuIsOpen = false;
    bool m_menuNeedsRebuild = false;
    std::unique_ptr<RepeatingTimer> m_timer;
    std::unique_ptr<RepeatingTimer> m_guideTimer;
    Pulse m_pulse;
    /// Last, so it goes first: callbacks still queued find the controller gone.
    LifetimeGuard m_lifetime;
};

} // namespace quellin
