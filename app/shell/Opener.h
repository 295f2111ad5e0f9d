#pragma once

#include <string>

namespace quellin {

/// Opens addresses with the desktop's default handlers.
class Opener {
  public:
    virtual ~Opener() = default;
    /// Opens `url`; false when it cannot be parsed or nothing on this desktop opens it.
    virtual bool openUrl(const std::string& url) = 0;
};

} // namespace quellin
