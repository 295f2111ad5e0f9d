/*
 * Drives the application as a cycle of checks: refresh() starts one, and apply() passes its
 * snapshot to the guide, icon, log, notices, recovery and menu in a fixed order. One check runs at
 * a time; m_isChecking and m_needsAnotherCheck fold requests made meanwhile into a single further
 * check. Changes to settings take another path, through the writer, whose callbacks bring what was
 * stored back to the screen. launch() has to follow construction, because it installs the handlers
 * and starts the timer that keeps the cycle going.
 */
#include "app/shell/AppController.h"

#include "app/shell/alerts/SwitchDialogs.h"
#include "core/alerts/UpdateNotice.h"
#include "core/base/Product.h"
#include "core/icon/BackupMark.h"
#include "core/icon/BackupPulse.h"
#include "core/model/Text.h"

#include <algorithm>

namespace quellin {

namespace {

constexpr std::string_view updates = "updates";

// Three pending updates of which one restarts give "1 of 3 restart". An empty list gives "0 of 0
// restart", which stays distinct from "unknown", the value for a missing list.
std::string logValue(const std::optional<std::vector<PendingUpdate>>& pending) {
    if (!pending) {
        return "unknown";
    }
    const auto restarting =
        std::count_if(pending->begin(), pending->end(),
                      [](const PendingUpdate& update) { return update.restarts; });
    return std::to_string(restarting) + " of " + std::to_string(pending->size()) + " restart";
}

std::string logValue(const std::optional<bool>& backupRunning) {
    if (!backupRunning) {
        return "unknown";
    }
    return *backupRunning ? "running" : "idle";
}

// The product's scheme and the host "guide", both compared exactly; a user name, a port, a
// path, a query or a fragment around the host do not change the place it names.
bool isGuideUrl(std::string_view url) {
    const auto prefix = std::string(Product::urlScheme) + "://";
    if (!url.starts_with(prefix)) {
        return false;
    }
    auto authority = url.substr(prefix.size());
    // The authority ends at the first of / ? #, and this cut comes first so that an '@' or ':' in
    // a path or query is not taken for part of the host. "me@guide:80/x" becomes "me@guide:80",
    // then "guide:80", then "guide".
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
        authority.remove_prefix(at + 1);
    }
    authority = authority.substr(0, authority.find(':'));
    return authority == "guide";
}

} // namespace

// m_ports is declared before the other members, so they can be built from it; the parameter
// `ports` has been moved from by then.
AppController::AppController(AppPorts ports, Lang lang)
    : m_ports(std::move(ports)), m_lang(lang), m_accepted(m_ports.preferences.acceptedWarnings()),
      m_pulse(m_ports.clock, m_ports.statusItem, m_ports.log) {
    m_alertState.announced = m_ports.preferences.announcedProblems();
}

void AppController::launch() {
    m_ports.statusItem.setHandlers({[this] { menuWillOpen(); }, [this] { menuDidClose(); },
                                    [this](const MenuItem& item) { choose(item); }});
    if (!m_ports.statusItem.isAvailable()) {
        m_ports.err << Product::tool
                    << ": no panel shows status icons on this desktop; checks go on, and starting "
                    << Product::tool << " again opens the guide window\n";
    }
    // The guide gets its answers before the first check can deliver a guide. With no report yet,
    // updateIcon() shows the "checking" state.
    installGuideAnswers();
    updateIcon();
    rebuildMenu();
    refresh();
    m_timer = m_ports.clock.every(refreshInterval, m_lifetime.wrap([this] { refresh(); }));

    const auto place = m_ports.loginItems.place();
    m_ports.log.info("place", "running from: " + std::string(rawValue(place)));
    if (place == InstallPlace::translocated) {
        // Deferred so that launch() returns before the question is asked. A dialog closed without
        // an answer counts as no, and the application keeps running.
        m_ports.clock.after(0, m_lifetime.wrap([this] {
            if (askChoice(m_ports.dialogs, SwitchDialogs::moveGuidance(m_lang)).value_or(false)) {
                m_ports.desktop.quit();
            }
        }));
    }
    if (m_ports.debug) {
        m_ports.clock.after(2, m_lifetime.wrap([this] { printDiagnostics(); }));
    }
}

void AppController::printDiagnostics() {
    const auto about = m_ports.statusItem.diagnostics();
    auto rect = [](const StatusItem::Rect& r) {
        return "{{" + std::to_string(r.x) + ", " + std::to_string(r.y) + "}, {" +
               std::to_string(r.width) + ", " + std::to_string(r.height) + "}}";
    };
    m_ports.out << "status item visible=" << (about.visible ? "true" : "false")
                << " frame=" << rect(about.frame) << " screen=" << rect(about.screen) << "\n"
                << "icon set=" << (about.iconSet ? "true" : "false")
                << " menu items=" << about.menuItems << "\n"
                << "overall="
                << (m_report ? std::string(rawValue(m_report->overall(m_accepted))) : "none")
                << "\n";
    m_ports.out.flush();
}

void AppController::refresh() {
    // However many calls arrive during a check, they set the same flag, so one more check follows
    // and not one for each call.
    if (m_isChecking) {
        m_needsAnotherCheck = true;
        return;
    }
    m_isChecking = true;
    // Kept apart from m_reportStartedAt, because m_report still comes from the previous check
    // until apply() replaces it.
    m_checkStartedAt = m_ports.clock.steadyNow();
    m_ports.checks.start(m_lang, m_ports.clock.now(), m_lifetime.wrap([this](Snapshot snapshot) {
        apply(std::move(snapshot));
    }));
}

void AppController::apply(Snapshot snapshot) {
    // The report is stored before the steps below, since updateIcon() and stepProblemAlert() read
    // it from the member and not from the snapshot.
    m_report = snapshot.report;
    m_reportStartedAt = m_checkStartedAt;
    m_safeRestart = snapshot.safeRestart;
    m_platform = snapshot.platform;
    m_userName = snapshot.userName;
    applyGuide(snapshot.guide);
    m_isChecking = false;
    updateIcon();
    logUpdates(snapshot.pendingUpdates);
    announceUpdates(snapshot.pendingUpdates);
    logChange(m_loggedBackup, "backup: ", logValue(snapshot.backupRunning));
    logChange(m_loggedTailscale, "tailscale: ", snapshot.tailscaleSummary);
    // stepRecovery() runs on every snapshot, even with problem notices turned off. Problems are
    // stepped only when it started no action this time.
    if (stepRecovery(snapshot)) {
        // An action is under way: what looked wrong may be its cause, so every pending
        // problem starts its settle time afresh.
        m_alertState.firstSeen.clear();
    } else if (m_ports.preferences.notifyProblems()) {
        stepProblemAlert();
    }
    // An open menu is left as it is; menuDidClose() sees the flag and rebuilds it.
    if (m_menuIsOpen) {
        m_menuNeedsRebuild = true;
    } else {
        rebuildMenu();
    }
    if (m_needsAnotherCheck) {
        // Cleared before the call, so that requests made during the new check can set it again.
        m_needsAnotherCheck = false;
        refresh();
    }
}

void AppController::applyGuide(const UnlockGuide& guide) {
    const auto& shown = m_ports.guide.guide();
    // While the guide is visible a check runs every few seconds; an equal guide is not handed over
    // again.
    if (!shown || *shown != guide) {
        m_ports.guide.setGuide(guide);
    }
}

void AppController::logChange(std::optional<std::string>& logged, const std::string& prefix,
                              const std::string& value) {
    // An empty optional differs from every string, so the first value is logged even when it is
    // itself empty. After that only a change is logged.
    if (logged != value) {
        logged = value;
        m_ports.log.info(updates, prefix + value);
    }
}

void AppController::logUpdates(const std::optional<std::vector<PendingUpdate>>& pending) {
    logChange(m_loggedUpdates, "waiting: ", logValue(pending));
}

void AppController::announceUpdates(const std::optional<std::vector<PendingUpdate>>& pending) {
    // Returns before any key is remembered, so updates that wait while notices are off can still
    // be announced once they are turned on.
    if (!pending || !m_ports.preferences.notifyProblems()) {
        return;
    }
    // What this run announced counts first: the store may not have taken it.
    const auto announced =
        m_announcedUpdate ? m_announcedUpdate : m_ports.preferences.announcedUpdate();
    if (!UpdateNotice::shouldAnnounce(*pending, announced)) {
        return;
    }
    const auto key = UpdateNotice::key(*pending);
    m_announcedUpdate = key;
    remember("the announced update",
             [key](Preferences& preferences) { return preferences.setAnnouncedUpdate(key); });
    post(UpdateNotice::title(m_lang), UpdateNotice::body(*pending, m_lang), "update-waiting");
}

// Returns true only when this step started a recovery action; a notice alone gives false. Turning
// the setting off also forgets the attempts made so far, so turning it on again starts from a
// fresh state.
bool AppController::stepRecovery(const Snapshot& snapshot) {
    if (!m_ports.preferences.restartTailscale()) {
        m_recoveryState = {};
        return false;
    }
    auto step = TailscaleRecovery::step(m_recoveryState, snapshot.tailscaleNeeds,
                                        snapshot.tailscaleUp, m_ports.clock.steadyNow());
    // Stored before perform() is called below, which passes on the attempt count of the new state.
    m_recoveryState = step.next;
    if (step.notice) {
        const auto kind = step.notice->kind == TailscaleRecovery::Notice::Kind::gaveUp
                              ? "tailscale-gave-up after "
                              : "tailscale-back after ";
        post(TailscaleRecovery::title(*step.notice, m_lang),
             TailscaleRecovery::body(*step.notice, m_lang),
             kind + std::to_string(step.notice->attempts));
    }
    if (!step.act) {
        return false;
    }
    const auto action = *step.act;
    m_ports.recovery.perform(
        action, m_recoveryState.attempts, m_lifetime.wrap([this, action](bool succeeded) {
            // A failed action is not recorded and schedules no extra check; the next regular check
            // steps the recovery again.
            if (!succeeded) {
                return;
            }
            const Preferences::TailscaleRecoveryRecord record{action, m_ports.clock.now()};
            remember("the last Tailscale recovery", [record](Preferences& preferences) {
                return preferences.setLastTailscaleRecovery(record);
            });
            m_ports.clock.after(afterRecoverySeconds, m_lifetime.wrap([this] { refresh(); }));
        }));
    return true;
}

// Dereferences m_report, so it may run only once a report has been stored.
void AppController::stepProblemAlert() {
    const auto problems = ProblemAlert::problems(*m_report, m_accepted);
    auto [announce, next] = ProblemAlert::step(m_alertState, problems, m_ports.clock.steadyNow());
    // Compared before `next` is moved into m_alertState, so the store is written only when the
    // announced set has changed and not after every check.
    if (next.announced != m_alertState.announced) {
        remember("the announced problems", [announced = next.announced](Preferences& preferences) {
            return preferences.setAnnouncedProblems(announced);
        });
    }
    m_alertState = std::move(next);
    if (announce.empty()) {
        return;
    }
    std::vector<std::string> ids;
    for (const auto& result : announce) {
        ids.emplace_back(rawValue(result.id));
    }
    // Sorted so that the label depends only on which problems are announced, not on their order:
    // "b" and "a" give "a,b".
    std::sort(ids.begin(), ids.end());
    std::string label;
    for (const auto& id : ids) {
        label += (label.empty() ? "" : ",") + id;
    }
    post(ProblemAlert::title(announce, m_lang), ProblemAlert::body(announce, m_lang), label);
}

void AppController::post(std::string title, std::string body, std::string label) {
    m_ports.notifier.post({std::move(title), std::move(body), std::move(label)});
}

// Without a report there are no known problems, and the state is built from an empty list.
ProblemAlert::State AppController::knowingCurrentProblems(const CheckIDSet& accepted) const {
    return ProblemAlert::State::knowing(m_report ? ProblemAlert::problems(*m_report, accepted)
                                                 : std::vector<CheckResult>{});
}

// The write is queued, so this returns before anything is stored. On failure the error is logged
// and the dialog asked before `after` runs with false.
void AppController::save(NotSavedDialog::Change change, PreferenceWriter::Change write,
                         std::function<void(bool stored)> after) {
    m_ports.writer.write(std::move(write), m_lifetime.wrap([this, change, after = std::move(after)](
                                                               StoreOutcome outcome) {
        if (const auto& failure = outcome.failure()) {
            m_ports.log.error(updates, "preferences: " + failure->file + ": " + failure->reason);
            m_ports.dialogs.ask(NotSavedDialog::make(change, *failure, m_lang));
        }
        after(static_cast<bool>(outcome));
    }));
}

void AppController::remember(const std::string& what, PreferenceWriter::Change write) {
    m_ports.writer.write(std::move(write), m_lifetime.wrap([this, what](StoreOutcome outcome) {
        if (const auto& failure = outcome.failure()) {
            m_ports.log.error(updates, "preferences: could not store " + what + " in " +
                                           failure->file + ": " + failure->reason);
        }
    }));
}

void AppController::setAccepted(CheckID check, bool on) {
    // Changes a copy: m_accepted keeps its old value until the writer has answered.
    auto accepted = m_accepted;
    if (on) {
        accepted.insert(check);
    } else {
        accepted.erase(check);
    }
    // What is already wrong is not news once the owner has changed what counts.
    const auto announced = knowingCurrentProblems(accepted).announced;
    save(
        NotSavedDialog::Change::acceptedWarnings,
        [accepted, announced](Preferences& preferences) {
            // The warnings are written first, and if that fails the announced problems stay
            // untouched. If only the second write fails, the outcome is a failure although the new
            // warnings are stored, which is why the callback reads the store and ignores its
            // argument.
            if (auto stored = preferences.setAcceptedWarnings(accepted); !stored) {
                return stored;
            }
            return preferences.setAnnouncedProblems(announced);
        },
        [this](bool) {
            // The stored set, whether or not the change went in.
            const auto stored = m_ports.preferences.acceptedWarnings();
            if (stored != m_accepted) {
                m_accepted = stored;
                // Worked out again from m_report, because a check may have finished since
                // `announced` was computed above.
                m_alertState = knowingCurrentProblems(m_accepted);
            }
            // Runs after a failed write too, which puts the guide back to the stored answer.
            m_ports.guide.setAccepted(m_accepted.contains(CheckID::rebootLogin));
            updateIcon();
            rebuildMenu();
        });
}

void AppController::updateIcon() {
    const std::string product(Product::name);
    if (!m_report) {
        m_pulse.setBeat(false);
        m_ports.statusItem.setIcon({}, product + ": " + Text::checking(m_lang));
        return;
    }
    const auto overall = m_report->overall(m_accepted);
    const bool mark = BackupMark::isOn(m_report->results);
    // The accepted set goes into the verdict and the count of warnings, but not into the count of
    // failures.
    auto label = product + ": " +
                 Text::verdict(overall, m_report->count(Level::warn, m_accepted),
                               m_report->count(Level::fail), m_lang);
    if (mark) {
        label += " " + BackupPulse::spoken(m_lang);
    }
    m_ports.statusItem.setIcon({overall, mark}, label);
    // The beat also depends on the desktop's reduced motion setting, while the mark and the spoken
    // label do not.
    m_pulse.setBeat(BackupPulse::isOn(m_report->results, m_ports.desktop.reduceMotion()));
}

void AppController::menuWillOpen() {
    m_menuIsOpen = true;
    m_pulse.setMenuOpen(true);
    // Age is counted from the start of the check that made the report: 16 seconds starts a new
    // check, exactly 15 does not. Without a report nothing is started here, as launch() has
    // already asked for the first check.
    if (m_report &&
        secondsBetween(m_reportStartedAt, m_ports.clock.steadyNow()) > staleMenuSeconds) {
        refresh();
    }
}

void AppController::menuDidClose() {
    m_menuIsOpen = false;
    m_pulse.setMenuOpen(false);
    if (m_menuNeedsRebuild) {
        m_menuNeedsRebuild = false;
        // Deferred so that the menu is rebuilt after this close handler has returned, not from
        // inside it.
        m_ports.clock.after(0, m_lifetime.wrap([this] { rebuildMenu(); }));
    }
}

void AppController::openUrls(const std::vector<std::string>& urls) {
    for (const auto& url : urls) {
        if (isGuideUrl(url)) {
            openGuide();
            // Stops at the first match, so several guide addresses in one call open the window
            // once.
            return;
        }
    }
}

void AppController::openGuide() {
    m_ports.guide.show();
}

void AppController::installGuideAnswers() {
    m_ports.guide.setAccepted(m_accepted.contains(CheckID::rebootLogin));
    GuideAnswers answers;
    // The guide shows an answer once it is stored; until then, and when it could not be,
    // it shows what is stored.
    answers.otherWayIn = m_lifetime.wrap([this](bool value) {
        saveGuideAnswer(
            NotSavedDialog::Change::otherWayIn,
            [value](Preferences& preferences) { return preferences.setOtherWayIn(value); },
            [value](UnlockGuide& guide) { guide.otherWayIn = value; });
    });
    answers.rehearsed = m_lifetime.wrap([this](bool value) {
        // The time is taken when the answer is given, not when the write runs. Answering no stores
        // an empty date, which clears an earlier rehearsal.
        const auto date = value ? std::optional<Time>(m_ports.clock.now()) : std::nullopt;
        saveGuideAnswer(
            NotSavedDialog::Change::rehearsal,
            [date](Preferences& preferences) { return preferences.setRehearsedAt(date); },
            [date](UnlockGuide& guide) { guide.rehearsedAt = date; });
    });
    answers.accepted =
        m_lifetime.wrap([this](bool value) { setAccepted(CheckID::rebootLogin, value); });
    answers.cardTaken = m_lifetime.wrap([this] {
        const auto& guide = m_ports.guide.guide();
        if (!guide || !guide->cardAddress) {
            return;
        }
        save(
            NotSavedDialog::Change::cardAddress,
            [address = guide->cardAddress](Preferences& preferences) {
                return preferences.setCardAddress(address);
            },
            [this](bool stored) {
                if (stored) {
                    refresh();
                }
            });
    });
    answers.visibility = m_lifetime.wrap([this](bool visible) { guideVisibility(visible); });
    m_ports.guide.setAnswers(std::move(answers));
}

void AppController::saveGuideAnswer(NotSavedDialog::Change change, PreferenceWriter::Change write,
                                    std::function<void(UnlockGuide&)> show) {
    save(change, std::move(write), [this, show = std::move(show)](bool stored) {
        if (!stored) {
            return;
        }
        // Edits a copy of the guide shown at this moment, not the one from when the answer was
        // given, so results of a check that finished in between are kept. Without a guide on
        // screen only the checks run again.
        if (auto guide = m_ports.guide.guide()) {
            show(*guide);
            m_ports.guide.setGuide(std::move(*guide));
        }
        refresh();
    });
}

void AppController::guideVisibility(bool visible) {
    // Dropping the old timer first stops the fast checks when the window is hidden, and keeps a
    // repeated "visible" from leaving two timers running.
    m_guideTimer.reset();
    if (visible) {
        m_guideTimer =
            m_ports.clock.every(guideRefreshInterval, m_lifetime.wrap([this] { refresh(); }));
        refresh();
    }
}

} // namespace quellin
