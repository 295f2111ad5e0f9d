/*
 * Passes the application's calls on to one model and to the controller built on that model. Both
 * are made with the presenter and keep their state between shows. The model refers to the share
 * picker and the controller is built from the model, so the members must stay declared in the
 * order picker, model, controller.
 */
#include "app/guide/GuideWindowPresenter.h"

#include "app/guide/PointerShareMenu.h"

namespace quellin {

GuideWindowPresenter::GuideWindowPresenter(Clock& clock, Clipboard& clipboard, Opener& opener,
                                           Dialogs& dialogs, Lang lang)
    : GuideWindowPresenter(clock, clipboard, opener, dialogs, lang,
                           std::make_unique<PointerShareMenu>()) {}

// `sharePicker` must not be null, because the initialiser list dereferences it for the model.
GuideWindowPresenter::GuideWindowPresenter(Clock& clock, Clipboard& clipboard, Opener& opener,
                                           Dialogs& dialogs, Lang lang,
                                           std::unique_ptr<SharePicker> sharePicker)
    : m_sharePicker(std::move(sharePicker)),
      m_model(lang, clock, clipboard, opener, dialogs, *m_sharePicker), m_controller(m_model) {}

GuideWindowPresenter::~GuideWindowPresenter() = default;

void GuideWindowPresenter::setAnswers(GuideAnswers answers) {
    // Must come before the next line, which moves `answers` away and may leave `visibility` empty.
    m_controller.setVisibilityChanged(answers.visibility);
    m_model.setAnswers(std::move(answers));
}

const std::optional<UnlockGuide>& GuideWindowPresenter::guide() const {
    return m_model.guide();
}

void GuideWindowPresenter::setGuide(UnlockGuide guide) {
    m_model.setGuide(std::move(guide));
}

void GuideWindowPresenter::setAccepted(bool accepted) {
    m_model.setAccepted(accepted);
}

void GuideWindowPresenter::show() {
    m_controller.show();
}

} // namespace quellin
