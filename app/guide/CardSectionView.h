#pragma once

#include "app/guide/BoxView.h"
#include "app/guide/GuideLook.h"
#include "core/model/UnlockGuide.h"

#include <string>

class QPushButton;

namespace quellin {

class GuideModel;

/// The lockout card: why to keep it, a warning when the kept card has an old address, the
/// card's text, and the buttons that copy, share or save it.
class CardSectionView final : public BoxView {
    Q_OBJECT

  public:
    /// `guide` must carry a card.
    CardSectionView(GuideModel& model, const UnlockGuide& guide, const GuideLook& look,
                    QWidget* parent = nullptr);

  private:
    void showCopied();

    GuideModel& m_model;
    std::string m_card;
    GuideLook m_look;
    QPushButton* m_copy;
};

} // namespace quellin
