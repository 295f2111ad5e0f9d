/*
 * Stands in for the desktop around the application: each fake stores or counts the calls it gets
 * and answers from public fields that a test sets beforehand. Checks and recovery actions stay
 * open, their callback kept in pending until the test completes them, while permission requests
 * and dialogs are answered within the call. FakeApp owns one of each fake, and its ports method
 * joins them into the AppPorts handed to the application; the test then reads the same fakes to
 * see what happened.
 */
#pragma once

// Fakes of every port the application's logic talks to, recording what it asked for, and
// a harness that wires them into one AppPorts.

#include "app/shell/AppController.h"
#include "core/settings/PreferenceStore.h"
#include "tests/app/fakes/FakeClock.h"
#include "tests/app/fakes/RecordingLog.h"

#include <deque>
#include <sstream>

namespace quellin::testing {

/// Hands out snapshots when the test finishes a running check.
class FakeCheckSource : public CheckSource {
  public:
    void start(Lang lang, Time now, std::function<void(Snapshot)> done) override {
        started += 1;
        lastLang = lang;
        lastNow = now;
        // A second start before finish replaces the callback, so the first check's is never
        // called.
        pending = std::move(done);
    }
    /// Finishes the running check with `snapshot`.
    void finish(Snapshot snapshot) {
        // The callback is taken out and pending cleared before the call, so running is already
        // false inside it and a new check started from there is not wiped afterwards. A check must
        // be running: calling an empty std::function throws.
        auto done = std::move(pending);
        pending = nullptr;
        done(std::move(snapshot));
    }
    bool running() const { return static_cast<bool>(pending); }

    int started = 0;
    Lang lastLang = Lang::en;
    Time lastNow;
    std::function<void(Snapshot)> pending;
};

class FakeStatusItem : public StatusItem {
  public:
    void setHandlers(Handlers given) override { handlers = std::move(given); }
    bool isAvailable() const override { return available; }
    void setIcon(const IconLook& givenLook, const std::string& givenLabel) override {
        look = givenLook;
        label = givenLabel;
        iconsSet += 1;
    }
    void setMenu(const std::vector<MenuItem>& items) override {
        menu = items;
        menusSet += 1;
    }
    void setBeating(bool on) override { beating = on; }
    // A fixed scale while beating, independent of the clock, so tests can compare it exactly.
    double beatScale() const override { return beating ? 0.62 : 1.0; }
    Diagnostics diagnostics() const override {
        // The fourth value turns true with the first setIcon, and the last counts separators as
        // well as titled items.
        return {
            true, {10, 0, 26, 22}, {0, 0, 1280, 800}, iconsSet > 0, static_cast<int>(menu.size())};
    }

    /// The menu item titled `title`, or nothing.
    std::optional<MenuItem> item(const std::string& title) const {
        // The first match wins when titles repeat. The result is a copy, so it keeps its content
        // when the application sets a new menu.
        for (const auto& candidate : menu) {
            if (candidate.title == title) {
                return candidate;
            }
        }
        return std::nullopt;
    }
    std::vector<std::string> titles() const {
        std::vector<std::string> all;
        for (const auto& candidate : menu) {
            // Separators appear as "---", so a test can compare the whole layout, grouping
            // included, as one list.
            all.push_back(candidate.kind == MenuItem::Kind::separator ? "---" : candidate.title);
        }
        return all;
    }

    Handlers handlers;
    bool available = true;
    IconLook look;
    std::string label;
    int iconsSet = 0;
    std::vector<MenuItem> menu;
    int menusSet = 0;
    bool beating = false;
};

/// Answers each alert with the next scripted button index (nothing: dismissed).
class FakeDialogs : public Dialogs {
  public:
    // Answers are used up in order: after press(1) and press(0), the first alert gets 1, the
    // second 0 and the third nothing. An empty optional pushed onto answers dismisses one alert in
    // the middle of such a sequence.
    std::optional<std::size_t> ask(const Alert& alert) override {
        asked.push_back(alert);
        if (answers.empty()) {
            return std::nullopt;
        }
        // Copied before the pop, which destroys the front element.
        const auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::optional<std::string> chooseTextFileToSave(const std::string& fileName) override {
        proposedFiles.push_back(fileName);
        return savePath;
    }
    /// Presses the button titled `title` at the next alert.
    void press(std::size_t index) { answers.push_back(index); }

    std::deque<std::optional<std::size_t>> answers;
    std::vector<Alert> asked;
    // Given to every save request and not used up; while unset, the request gets no path.
    std::optional<std::string> savePath;
    std::vector<std::string> proposedFiles;
};

class FakeNotifier : public Notifier {
  public:
    void requestPermission(std::function<void(bool, std::optional<std::string>)> done) override {
        requests += 1;
        // Runs before requestPermission returns, so granted and error must be set before the
        // application asks.
        done(granted, error);
    }
    void post(const Notification& notification) override { posted.push_back(notification); }
    bool hasSettings() const override { return settingsPage; }
    void openSettings() override { settingsOpened += 1; }

    bool granted = true;
    std::optional<std::string> error;
    bool settingsPage = true;
    int requests = 0;
    int settingsOpened = 0;
    std::vector<Notification> posted;
};

class FakeClipboard : public Clipboard {
  public:
    void setText(const std::string& given) override { text = given; }
    // Holds only the latest text; it stays empty until something is copied, which differs from
    // copying an empty string.
    std::optional<std::string> text;
};

class FakeOpener : public Opener {
  public:
    bool openUrl(const std::string& url) override {
        // Recorded even when opens is false, so a failed attempt can be checked too.
        opened.push_back(url);
        return opens;
    }
    bool opens = true;
    std::vector<std::string> opened;
};

class FakeScriptLauncher : public ScriptLauncher {
  public:
    Outcome launch(const std::string& name, const std::string& script) override {
        launched.emplace_back(name, script);
        return outcome;
    }
    // Returned by every launch until the test replaces it; no script is run.
    Outcome outcome = Opened{"/run/user/1000/DoravikCheck/script.command"};
    std::vector<std::pair<std::string, std::string>> launched;
};

class FakeRecoveryRunner : public RecoveryRunner {
  public:
    void perform(TailscaleRecovery::Action action, int attempt,
                 std::function<void(bool)> done) override {
        performed.emplace_back(action, attempt);
        // The test ends the action by calling pending with the result. It is not cleared by that
        // call, and another perform replaces it.
        pending = std::move(done);
    }
    std::vector<std::pair<TailscaleRecovery::Action, int>> performed;
    std::function<void(bool)> pending;
};

class FakeLoginItems : public LoginItems {
  public:
    Status status() const override { return current; }
    std::optional<std::string> set(bool on) override {
        // Noted before the failure check, so refused switches are listed too.
        switched.push_back(on);
        // While failure is set, current keeps its value, as a refused switch changes nothing.
        if (failure) {
            return failure;
        }
        // Switching on leads to afterOn, which lets a test choose a status other than enabled;
        // switching off always ends in notRegistered.
        current = on ? afterOn : Status::notRegistered;
        return std::nullopt;
    }
    void openApprovalSettings() override { approvalOpened += 1; }
    InstallPlace place() const override { return where; }
    std::string folderName() const override { return "Downloads"; }

    Status current = Status::notRegistered;
    Status afterOn = Status::enabled;
    std::optional<std::string> failure;
    InstallPlace where = InstallPlace::applications;
    std::vector<bool> switched;
    int approvalOpened = 0;
};

class FakeGuidePresenter : public GuidePresenter {
  public:
    void setAnswers(GuideAnswers given) override { answers = std::move(given); }
    // Refers to the stored guide itself, so a reference kept by the caller shows what a later
    // setGuide puts there.
    const std::optional<UnlockGuide>& guide() const override { return shown; }
    void setGuide(UnlockGuide guide) override {
        shown = std::move(guide);
        guidesSet += 1;
    }
    void setAccepted(bool value) override { accepted = value; }
    void show() override {
        shows += 1;
        // Visibility is reported from within show, and only if setAnswers has supplied that
        // callback. Nothing here ever reports the window hidden.
        if (answers.visibility) {
            answers.visibility(true);
        }
    }

    GuideAnswers answers;
    std::optional<UnlockGuide> shown;
    int guidesSet = 0;
    bool accepted = false;
    int shows = 0;
};

class FakeAppDesktop : public Desktop {
  public:
    bool reduceMotion() const override { return reduce; }
    // Only counts, so the test goes on running after the application quits.
    void quit() override { quits += 1; }
    bool reduce = false;
    int quits = 0;
};

/// Every fake, the preferences in memory, and the ports that join them.
struct FakeApp {
    FakeCheckSource checks;
    FakeClock clock;
    FakeStatusItem statusItem;
    FakeDialogs dialogs;
    FakeNotifier notifier;
    FakeClipboard clipboard;
    FakeOpener opener;
    FakeScriptLauncher scripts;
    FakeRecoveryRunner recovery;
    FakeLoginItems loginItems;
    FakeGuidePresenter guide;
    FakeAppDesktop desktop;
    RecordingLog log;
    MemoryPreferenceStore store;
    // Built from store, so store must stay declared above it: members are initialized in
    // declaration order.
    Preferences preferences{store};
    std::ostringstream out;
    std::ostringstream err;

    AppPorts ports(bool debug = false) {
        // The values are matched by position, so their order has to follow AppPorts. The time
        // formatter ignores its argument and always gives "9:41", which keeps texts containing a
        // time the same wherever the clock stands.
        return AppPorts{
            checks,    clock,   statusItem, dialogs,     notifier,
            clipboard, opener,  scripts,    recovery,    loginItems,
            guide,     desktop, log,        preferences, [](Time) { return std::string("9:41"); },
            26,        2,       out,        err,         debug};
    }
};

} // namespace quellin::testing
