#pragma once

#include <QWidget>

namespace quellin {

class GuideModel;

/// The top-level guide window around the scrolling guide view. Closing only hides it, so
/// the next show finds it where and as large as the owner left it.
class GuideWindow final : public QWidget {
    Q_OBJECT

  public:
    explicit GuideWindow(GuideModel& model, QWidget* parent = nullptr);

  signals:
    /// The owner is closing the window.
    void closing();

  protected:
    void closeEvent(QCloseEvent* event) override;
};

} // namespace quellin
