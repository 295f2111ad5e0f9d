#pragma once

#include <QWidget>

namespace quellin {

/// The round badge before a step: a green disc with a tick when the step is done, otherwise
/// an orange ring around the step's number.
class StepBadgeIcon final : public QWidget {
    Q_OBJECT

  public:
    StepBadgeIcon(bool done, int number, QWidget* parent = nullptr);

    bool done() const { return m_done; }
    int number() const { return m_number; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    bool m_done;
    int m_number;
};

} // namespace quellin
