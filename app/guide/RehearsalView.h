#pragma once

#include "app/guide/BoxView.h"
#include "app/guide/GuideLook.h"
#include "core/model/UnlockGuide.h"

namespace quellin {

class GuideModel;

/// The trial run at home: its instructions and the tick box that records that it worked.
class RehearsalView final : public BoxView {
    Q_OBJECT

  public:
    RehearsalView(GuideModel& model, const UnlockGuide& guide, const GuideLook& look,
                  QWidget* parent = nullptr);
};

} // namespace quellin
