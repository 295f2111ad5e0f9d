#pragma once

#include "app/guide/GuideLook.h"
#include "core/model/UnlockGuide.h"

#include <QWidget>
#include <vector>

namespace quellin {

class GuideModel;

/// Numbered instructions, each with its command line when it has one. The n-th row's text
/// is named `name`.n, its command `name`.n.command.
class InstructionListView final : public QWidget {
    Q_OBJECT

  public:
    InstructionListView(GuideModel& model, const std::vector<GuideInstruction>& instructions,
                        const GuideLook& look, const QString& name, QWidget* parent = nullptr);
};

} // namespace quellin
