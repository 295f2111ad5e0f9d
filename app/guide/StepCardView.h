#pragma once

#include "app/guide/BoxView.h"
#include "app/guide/GuideLook.h"
#include "core/model/UnlockGuide.h"

namespace quellin {

class GuideModel;

/// One preparation step in its box: badge, goal and status, what was found and why it
/// matters, the instructions, the settings button, the notes and, for the relay step, the
/// switch for another way onto the home network. Its parts are named "step" + number + ".…".
class StepCardView final : public BoxView {
    Q_OBJECT

  public:
    StepCardView(GuideModel& model, int number, const GuideStep& step, bool otherWayIn,
                 const GuideLook& look, QWidget* parent = nullptr);

    /// The relay step offers the switch unless the system itself found the relay.
    static bool offersOtherWayIn(const GuideStep& step);
};

} // namespace quellin
