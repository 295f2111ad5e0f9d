#pragma once

#include "app/shell/Clipboard.h"

namespace quellin {

/// The desktop's clipboard through Qt.
class QtClipboard : public Clipboard {
  public:
    void setText(const std::string& text) override;
};

} // namespace quellin
