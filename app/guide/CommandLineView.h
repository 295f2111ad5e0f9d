#pragma once

#include "app/guide/BoxView.h"
#include "app/guide/GuideLook.h"

#include <string>

class QToolButton;

namespace quellin {

class GuideModel;

/// One command to type, selectable, in a framed line with a button that copies it. The
/// button shows a tick while the command is the text just copied.
class CommandLineView final : public BoxView {
    Q_OBJECT

  public:
    /// The command's label is `name`, its copy button `name` + ".copy".
    CommandLineView(GuideModel& model, const std::string& command, const GuideLook& look,
                    const QString& name, QWidget* parent = nullptr);

  private:
    void showCopied();

    GuideModel& m_model;
    std::string m_command;
    GuideLook m_look;
    QToolButton* m_copy;
};

} // namespace quellin
