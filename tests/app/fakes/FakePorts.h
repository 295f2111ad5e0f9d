#pragma once

// Fakes of the small ports the application and its guide talk to, each recording what it
// was asked and answering as the test set it up.

#include "app/guide/SharePicker.h"
#include "app/shell/CheckSource.h"
#include "app/shell/Clipboard.h"
#include "app/shell/Desktop.h"
#include "app/shell/Dialogs.h"
#include "app/shell/GuidePresenter.h"
#include "app/shell/LoginItems.h"
#include "app/shell/Notifier.h"
#include "app/shell/Opener.h"
#include "app/shell/PreferenceWriter.h"
#include "app/shell/RecoveryRunner.h"
#include "app/shell/ScriptLauncher.h"

#include <QStringList>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quellin::testing {

/// Keeps every text put on the clipboard.
class FakeClipboard final : public Clipboard {
  public:
    void setText(const std::string& given) override { texts.push_back(given); }
    /// What the clipboard holds: the latest text, or nothing before the first.
    std::optional<std::string> text() const {
        return texts.empty() ? std::nullopt : std::optional(texts.back());
    }
    std::vector<std::string> texts;
};

class FakeOpener final : public Opener {
  public:
    bool openUrl(const std::string& url) override {
        opened.push_back(url);
        return opens;
    }
    bool opens = true;
    std::vector<std::string> opened;
};

/// Answers each alert with the next scripted button index, and once none is left with
/// `unscripted` (by default nothing: dismissed).
class FakeDialogs final : public Dialogs {
  public:
    std::optional<std::size_t> ask(const Alert& alert) override {
        asked.push_back(alert);
        if (answers.empty()) {
            return unscripted;
        }
        const auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::optional<std::string> chooseTextFileToSave(const std::string& fileName) override {
        proposedFiles.push_back(fileName);
        return savePath;
    }
    /// Presses the button at `index` at the next alert that has no answer yet.
    void press(std::size_t index) { answers.push_back(index); }

    std::deque<std::optional<std::size_t>> answers;
    std::optional<std::size_t> unscripted;
    std::vector<Alert> asked;
    std::optional<std::string> savePath;
    std::vector<std::string> proposedFiles;
};

/// The titles of `alert`'s buttons, in order.
inline QStringList buttonsOf(const Alert& alert) {
    QStringList buttons;
    for (const auto& button : alert.buttons) {
        buttons << QString::fromStdString(button);
    }
    return buttons;
}

class FakeSharePicker final : public SharePicker {
  public:
    std::optional<std::size_t> choose(const std::vector<std::string>& targets) override {
        offered.push_back(targets);
        return choice;
    }
    std::optional<std::size_t> choice;
    std::vector<std::vector<std::string>> offered;
};

/// Hands out snapshots when the test finishes a running check.
class FakeCheckSource final : public CheckSource {
  public:
    void start(Lang lang, Time now, std::function<void(Snapshot)> done) override {
        started += 1;
        lastLang = lang;
        lastNow = now;
        pending = std::move(done);
    }
    /// Finishes the running check with `snapshot`.
    void finish(Snapshot snapshot) {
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

/// Answers a permission request at once, or, while `holding`, when the test calls `answer`.
class FakeNotifier final : public Notifier {
  public:
    Grantor grantedBy() const override { return grantor; }
    void requestPermission(std::function<void(bool, std::optional<std::string>)> done) override {
        requests += 1;
        m_pending = std::move(done);
        if (!holding) {
            answer();
        }
    }
    /// Gives the waiting request its answer.
    void answer() {
        auto done = std::move(m_pending);
        m_pending = nullptr;
        done(granted, error);
    }
    void post(const Notification& notification) override { posted.push_back(notification); }
    bool hasSettings() const override { return settingsPage; }
    void openSettings() override { settingsOpened += 1; }

    Grantor grantor = Grantor::systemSettings;
    bool holding = false;
    bool granted = true;
    std::optional<std::string> error;
    bool settingsPage = true;
    int requests = 0;
    int settingsOpened = 0;
    std::vector<Notification> posted;

  private:
    std::function<void(bool, std::optional<std::string>)> m_pending;
};

class FakeScriptLauncher final : public ScriptLauncher {
  public:
    Outcome launch(const std::string& name, const std::string& script) override {
        launched.emplace_back(name, script);
        return outcome;
    }
    Outcome outcome = Opened{"/run/user/1000/DoravikCheck/script.command"};
    std::vector<std::pair<std::string, std::string>> launched;
};

/// Keeps each recovery action running until the test calls `pending`.
class FakeRecoveryRunner final : public RecoveryRunner {
  public:
    void perform(TailscaleRecovery::Action action, int attempt,
                 std::function<void(bool)> done) override {
        performed.emplace_back(action, attempt);
        pending = std::move(done);
    }
    std::vector<std::pair<TailscaleRecovery::Action, int>> performed;
    std::function<void(bool)> pending;
};

class FakeLoginItems final : public LoginItems {
  public:
    Status status() const override { return current; }
    std::optional<std::string> set(bool on) override {
        switched.push_back(on);
        if (failure) {
            return failure;
        }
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

/// The guide window: keeps the guide and answers it was given; showing it reports it visible.
class FakeGuidePresenter final : public GuidePresenter {
  public:
    void setAnswers(GuideAnswers given) override { answers = std::move(given); }
    const std::optional<UnlockGuide>& guide() const override { return shown; }
    void setGuide(UnlockGuide guide) override {
        shown = std::move(guide);
        guidesSet += 1;
    }
    void setAccepted(bool value) override { accepted = value; }
    void show() override {
        shows += 1;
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

/// Writes each change into the given preferences and answers at once; while `holding`, the
/// changes wait, in order, until `finishWrites`.
class FakePreferenceWriter final : public PreferenceWriter {
  public:
    explicit FakePreferenceWriter(Preferences& preferences) : m_preferences(preferences) {}
    void write(Change change, std::function<void(StoreOutcome)> done) override {
        m_waiting.emplace_back(std::move(change), std::move(done));
        if (!holding) {
            finishWrites();
        }
    }
    /// Carries out the waiting changes and hands over their outcomes.
    void finishWrites() {
        while (!m_waiting.empty()) {
            auto [change, done] = std::move(m_waiting.front());
            m_waiting.pop_front();
            done(change(m_preferences));
        }
    }
    std::size_t waiting() const { return m_waiting.size(); }

    bool holding = false;

  private:
    Preferences& m_preferences;
    std::deque<std::pair<Change, std::function<void(StoreOutcome)>>> m_waiting;
};

class FakeAppDesktop final : public Desktop {
  public:
    bool reduceMotion() const override { return reduce; }
    void quit() override { quits += 1; }
    bool reduce = false;
    int quits = 0;
};

} // namespace quellin::testing
