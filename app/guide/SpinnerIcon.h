#pragma once

#include <QWidget>

namespace quellin {

/// A small spinning progress indicator; it turns only while it is visible.
class SpinnerIcon final : public QWidget {
    Q_OBJECT

  public:
    explicit SpinnerIcon(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

  private:
    int m_timer = 0;
    int m_phase = 0;
};

} // namespace quellin
