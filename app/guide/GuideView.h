#pragma once

#include <QScrollArea>

namespace quellin {

class GuideModel;

/// The guide window's content: the column, padded 24, at most 720 wide and centred, in a
/// vertical scroll view on the window background. The scroll position survives the column
/// being built anew.
class GuideView final : public QScrollArea {
    Q_OBJECT

  public:
    /// The padded column is never wider than this.
    static constexpr int maximumColumnWidth = 720;
    static constexpr int padding = 24;

    explicit GuideView(GuideModel& model, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {660, 780}; }
    QSize minimumSizeHint() const override { return {560, 420}; }
};

} // namespace quellin
