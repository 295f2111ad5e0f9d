#pragma once

#include <QWidget>

class QLayout;

namespace quellin {

/// A rounded, outlined frame around content: a section of the guide, a command line, or
/// the card's text.
class BoxView : public QWidget {
    Q_OBJECT

  public:
    enum class Kind {
        section, ///< radius 10, padding 16, on the control background
        command, ///< radius 6, padding 10 × 7, on the text background
        card,    ///< radius 8, padding 12, on the text background
    };

    explicit BoxView(Kind kind, QWidget* parent = nullptr);

    /// Installs `content` inside the box's padding; the box takes it over.
    void setContent(QLayout* content);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Kind m_kind;
};

} // namespace quellin
