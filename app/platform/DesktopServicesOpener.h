#pragma once

#include "app/shell/Opener.h"

namespace quellin {

/// Opens addresses with the desktop's default handlers, and Linux settings panels with the
/// settings program they name.
class DesktopServicesOpener : public Opener {
  public:
    bool openUrl(const std::string& url) override;
};

} // namespace quellin
