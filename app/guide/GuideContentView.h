#pragma once

#include <QWidget>

class QVBoxLayout;

namespace quellin {

class GuideModel;

/// The guide's column without its scroll view: the progress line before the first check,
/// then the header, the steps, the sections and the accept tick box that apply. It is
/// built anew when the guide, the accepted flag or the look changes; copy buttons follow
/// the copied text on their own.
class GuideContentView final : public QWidget {
    Q_OBJECT

  public:
    explicit GuideContentView(GuideModel& model, QWidget* parent = nullptr);

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void rebuild();
    void build();

    GuideModel& m_model;
    QVBoxLayout* m_column;
};

} // namespace quellin
