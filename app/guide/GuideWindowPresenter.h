#pragma once

#include "app/guide/GuideModel.h"
#include "app/guide/GuideWindowController.h"
#include "app/guide/SharePicker.h"
#include "app/shell/Clipboard.h"
#include "app/shell/Clock.h"
#include "app/shell/Dialogs.h"
#include "app/shell/GuidePresenter.h"
#include "app/shell/Opener.h"
#include "core/base/Lang.h"

#include <memory>

namespace quellin {

/// The guide window as the application drives it: one model and one controller for the
/// life of the process; the window itself appears on the first show.
class GuideWindowPresenter final : public GuidePresenter {
  public:
    /// Shares through a menu at the mouse pointer.
    GuideWindowPresenter(Clock& clock, Clipboard& clipboard, Opener& opener, Dialogs& dialogs,
                         Lang lang);
    GuideWindowPresenter(Clock& clock, Clipboard& clipboard, Opener& opener, Dialogs& dialogs,
                         Lang lang, std::unique_ptr<SharePicker> sharePicker);
    ~GuideWindowPresenter() override;

    void setAnswers(GuideAnswers answers) override;
    const std::optional<UnlockGuide>& guide() const override;
    void setGuide(UnlockGuide guide) override;
    void setAccepted(bool accepted) override;
    void show() override;

    GuideModel& model() { return m_model; }
    GuideWindowController& controller() { return m_controller; }

  private:
    std::unique_ptr<SharePicker> m_sharePicker;
    GuideModel m_model;
    GuideWindowController m_controller;
};

} // namespace quellin
