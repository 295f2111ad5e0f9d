#pragma once

#include "app/guide/GuideSizes.h"

#include <QScrollArea>

namespace quellin {

class GuideModel;

/// The guide window's content: the column, padded 24, at most 720 wide and centred, in a
/// vertical scroll view on the window background. The scroll position survives the column
/// being built anew.
class GuideView final : public QScrollArea {
    Q_OBJECT

  public:
    explicit GuideView(GuideModel& model, QWidget* parent = nullptr);

    QSize sizeHint() const override { return GuideSizes::window; }
    QSize minimumSizeHint() const override { return GuideSizes::smallestWindow; }
};

} // namespace quellin
