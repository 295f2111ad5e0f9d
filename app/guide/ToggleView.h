#pragma once

#include "app/guide/GuideLook.h"

#include <QWidget>
#include <functional>

class QAbstractButton;
class QLabel;

namespace quellin {

/// A tick box or a switch with a wrapping label, for an answer the application stores. It
/// never changes its own state: a click asks for the opposite value through `answer`, and
/// the box shows the new value once the guide or the model carries it.
class ToggleView final : public QWidget {
    Q_OBJECT

  public:
    enum class Kind { tickBox, smallSwitch };

    /// The control gets `name` and the label's text as its accessible name.
    ToggleView(Kind kind, const QString& label, bool on, bool enabled,
               std::function<void(bool)> answer, const GuideLook& look, const QString& name,
               QWidget* parent = nullptr);

    QAbstractButton* control() const { return m_control; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QAbstractButton* m_control;
    QLabel* m_label;
};

} // namespace quellin
