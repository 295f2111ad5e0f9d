#pragma once

// Fakes of the ports the guide window speaks to, with a clock that moves only when told.

#include "app/guide/GuideModel.h"
#include "app/guide/SharePicker.h"
#include "app/shell/Clipboard.h"
#include "app/shell/Dialogs.h"
#include "app/shell/Opener.h"
#include "core/entry/Samples.h"
#include "core/guide/Guide.h"
#include "tests/app/fakes/FakeClock.h"

#include <optional>
#include <string>
#include <vector>

namespace quellin::testing {

/// 2026-12-16 10:00:00 UTC, the fixed time of every guide test.
inline Time fixedNow() {
    return timeFromUnixSeconds(1797415200);
}

struct FakeClipboard final : Clipboard {
    void setText(const std::string& text) override { texts.push_back(text); }
    std::vector<std::string> texts;
};

struct FakeOpener final : Opener {
    bool openUrl(const std::string& url) override {
        urls.push_back(url);
        return opens;
    }
    bool opens = true;
    std::vector<std::string> urls;
};

struct FakeDialogs final : Dialogs {
    // Answers every alert with index 0, so a test that needs another choice cannot use this fake
    // as it stands.
    std::optional<std::size_t> ask(const Alert& alert) override {
        alerts.push_back(alert);
        return 0;
    }
    std::optional<std::string> chooseTextFileToSave(const std::string& fileName) override {
        proposedNames.push_back(fileName);
        return savePath;
    }
    // Left empty, it plays an owner who chose no file; the proposed name is recorded either way.
    std::optional<std::string> savePath;
    std::vector<std::string> proposedNames;
    std::vector<Alert> alerts;
};

struct FakeSharePicker final : SharePicker {
    std::optional<std::size_t> choose(const std::vector<std::string>& targets) override {
        offered.push_back(targets);
        return choice;
    }
    std::optional<std::size_t> choice;
    std::vector<std::vector<std::string>> offered;
};

/// Everything the model speaks to, and what the owner answered through it.
struct GuideBench {
    explicit GuideBench(Lang lang = Lang::en)
        : model(lang, clock, clipboard, opener, dialogs, sharePicker) {
        GuideAnswers answers;
        // The callbacks hold `this`, so a bench must stay where it was built: a copy's model would
        // still report to the first one.
        answers.otherWayIn = [this](bool on) { otherWayIn.push_back(on); };
        answers.rehearsed = [this](bool worked) { rehearsed.push_back(worked); };
        // The parameter hides the member of the same name, hence `this->`.
        answers.accepted = [this](bool accepted) { this->accepted.push_back(accepted); };
        answers.cardTaken = [this] { ++cardsTaken; };
        model.setAnswers(std::move(answers));
    }

    FakeClock clock{fixedNow(), 0};
    FakeClipboard clipboard;
    FakeOpener opener;
    FakeDialogs dialogs;
    FakeSharePicker sharePicker;
    // Declared after the ports because members are built in this order and the model is handed
    // references to them.
    GuideModel model;
    std::vector<bool> otherWayIn;
    std::vector<bool> rehearsed;
    std::vector<bool> accepted;
    int cardsTaken = 0;
};

/// A sample scenario's guide at the fixed time.
inline UnlockGuide sampleGuide(const std::string& name, Lang lang = Lang::en) {
    // The name must be one that Samples has a snapshot for, as the result is dereferenced
    // directly.
    return Samples::snapshot(name, lang, fixedNow())->guide;
}

/// The "start" Mac changed so that a restart ends in `situation`.
inline UnlockGuide situationGuide(GuideSituation situation, Lang lang = Lang::en) {
    Facts facts = *Samples::facts("start", fixedNow());
    // Each case changes only what sets it apart from "start". For example, loginWindow and
    // comesBack both turn FileVault off, and only the automatic login separates them; sshUnlock is
    // where "start" already ends.
    switch (situation) {
    case GuideSituation::unknown:
        facts.fileVaultOn.reset();
        break;
    case GuideSituation::comesBack:
        facts.fileVaultOn = false;
        facts.autoLoginSet = true;
        break;
    case GuideSituation::loginWindow:
        facts.fileVaultOn = false;
        break;
    case GuideSituation::cannotUnlock:
        facts.isAppleSilicon = false;
        break;
    case GuideSituation::sshUnlock:
        break;
    }
    return Guide::build(facts, Samples::identity(), lang, fixedNow());
}

} // namespace quellin::testing
