#pragma once

#include "app/shell/Alert.h"

#include <cstddef>
#include <optional>
#include <string>

namespace quellin {

/// Modal dialogs. Each blocks until the owner answers; the application is brought to the
/// front first.
class Dialogs {
  public:
    virtual ~Dialogs() = default;
    /// Shows `alert`; the index of the pressed button, or nothing when it was dismissed
    /// without one.
    virtual std::optional<std::size_t> ask(const Alert& alert) = 0;
    /// Asks where to save a plain-text file, proposing `fileName`; nothing when cancelled.
    virtual std::optional<std::string> chooseTextFileToSave(const std::string& fileName) = 0;
};

} // namespace quellin
