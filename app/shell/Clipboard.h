#pragma once

#include <string>

namespace quellin {

/// The desktop's clipboard.
class Clipboard {
  public:
    virtual ~Clipboard() = default;
    /// Replaces the clipboard's content with `text` as plain text.
    virtual void setText(const std::string& text) = 0;
};

} // namespace quellin
