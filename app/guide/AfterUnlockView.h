#pragma once

#include "app/guide/BoxView.h"
#include "app/guide/GuideLook.h"
#include "core/model/UnlockGuide.h"

namespace quellin {

class GuideModel;

/// How to reach the desktop once the disk is unlocked: a green tick when there is a known
/// way, an orange warning otherwise, and the settings button when the note offers one.
class AfterUnlockView final : public BoxView {
    Q_OBJECT

  public:
    AfterUnlockView(GuideModel& model, const GuideNote& note, const GuideLook& look,
                    QWidget* parent = nullptr);
};

} // namespace quellin
