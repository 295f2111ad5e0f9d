#pragma once

#include "app/guide/GuideLook.h"
#include "core/model/UnlockGuide.h"

#include <QWidget>

namespace quellin {

/// The top of the guide: the house in the colour of the situation, the headline, one
/// progress capsule per step, and the summary.
class HeaderView final : public QWidget {
    Q_OBJECT

  public:
    HeaderView(const UnlockGuide& guide, const GuideLook& look, QWidget* parent = nullptr);

    /// Secondary while unknown, green when the Mac comes back or is ready to unlock, orange
    /// otherwise.
    static Tone houseTone(const UnlockGuide& guide);
};

} // namespace quellin
