#pragma once

#include "core/model/UnlockGuide.h"

#include <functional>
#include <optional>

namespace quellin {

/// What the owner answers in the guide window.
struct GuideAnswers {
    std::function<void(bool)> otherWayIn;
    std::function<void(bool)> rehearsed;
    std::function<void(bool)> accepted;
    std::function<void()> cardTaken;
    /// True each time the window is shown, false when it closes.
    std::function<void(bool)> visibility;
};

/// The guide window and the model it shows, as the application drives them.
class GuidePresenter {
  public:
    virtual ~GuidePresenter() = default;
    /// Installs the answers; called once at launch.
    virtual void setAnswers(GuideAnswers answers) = 0;
    virtual const std::optional<UnlockGuide>& guide() const = 0;
    /// Replaces the shown guide; the window redraws.
    virtual void setGuide(UnlockGuide guide) = 0;
    /// Whether the owner accepted the warning of the restart check.
    virtual void setAccepted(bool accepted) = 0;
    /// Creates the window on first use, brings it to the front and reports it visible.
    virtual void show() = 0;
};

} // namespace quellin
