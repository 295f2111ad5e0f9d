#pragma once

// The guide's model on fake ports with a clock that moves only when told, and the sample
// guides the guide suites show.

#include "app/guide/GuideModel.h"
#include "core/entry/Samples.h"
#include "core/guide/Guide.h"
#include "tests/app/fakes/FakePorts.h"
#include "tests/support/desktop/FakeClock.h"

#include <functional>
#include <string>
#include <vector>

namespace quellin::testing {

/// 2026-12-16 10:00:00 UTC, the fixed time of every guide test.
inline Time fixedNow() {
    return timeFromUnixSeconds(1797415200);
}

/// The ports the guide speaks to: the clock starts at the fixed time, and every alert is
/// answered with its first button.
struct GuidePorts {
    GuidePorts() { dialogs.unscripted = 0; }

    FakeClock clock{fixedNow(), 0};
    FakeClipboard clipboard;
    FakeOpener opener;
    FakeDialogs dialogs;
    FakeSharePicker sharePicker;
};

/// The guide's model on its ports, and what the owner answered through it.
struct GuideBench : GuidePorts {
    explicit GuideBench(Lang lang = Lang::en)
        : model(lang, clock, clipboard, opener, dialogs, sharePicker) {
        GuideAnswers answers;
        answers.otherWayIn = [this](bool on) { otherWayIn.push_back(on); };
        answers.rehearsed = [this](bool worked) { rehearsed.push_back(worked); };
        answers.accepted = [this](bool accepted) { this->accepted.push_back(accepted); };
        answers.cardTaken = [this] { ++cardsTaken; };
        model.setAnswers(std::move(answers));
    }

    GuideModel model;
    std::vector<bool> otherWayIn;
    std::vector<bool> rehearsed;
    std::vector<bool> accepted;
    int cardsTaken = 0;
};

/// A sample scenario's guide at the fixed time.
inline UnlockGuide sampleGuide(const std::string& name, Lang lang = Lang::en) {
    return Samples::snapshot(name, lang, fixedNow())->guide;
}

/// The guide of the sample Mac `name` changed by `change`, at the fixed time.
inline UnlockGuide changedGuide(const std::string& name, const std::function<void(Facts&)>& change,
                                Lang lang = Lang::en) {
    Facts facts = *Samples::facts(name, fixedNow());
    change(facts);
    return Guide::build(facts, Samples::identity(), lang, fixedNow());
}

/// The "start" Mac changed so that a restart ends in `situation`.
inline UnlockGuide situationGuide(GuideSituation situation, Lang lang = Lang::en) {
    return changedGuide(
        "start",
        [situation](Facts& facts) {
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
        },
        lang);
}

} // namespace quellin::testing
