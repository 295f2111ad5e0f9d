#pragma once

#include "app/shell/Dialogs.h"

namespace quellin {

/// Dialogs as the desktop's standard message boxes and file dialogs.
class MessageBoxDialogs : public Dialogs {
  public:
    std::optional<std::size_t> ask(const Alert& alert) override;
    std::optional<std::string> chooseTextFileToSave(const std::string& fileName) override;
};

} // namespace quellin
