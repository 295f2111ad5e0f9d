#pragma once

#include "app/shell/LoginItems.h"
#include "core/settings/AutostartEntry.h"

#include <string>

namespace quellin {

/// Launch at login as an XDG autostart entry. Such an entry needs nobody's approval, so the
/// status is only ever "enabled" or "not registered".
class AutostartLoginItems final : public LoginItems {
  public:
    /// Starts the program at `executablePath` at login through the entry at `entryPath`.
    explicit AutostartLoginItems(std::string executablePath,
                                 std::string entryPath = AutostartEntry::defaultPath());

    /// Whether the entry exists now (read from disk at every call).
    Status status() const override;
    std::optional<std::string> set(bool on) override;
    /// Does nothing: there is nothing to approve.
    void openApprovalSettings() override;
    InstallPlace place() const override;
    std::string folderName() const override;

  private:
    std::string m_executablePath;
    std::string m_entryPath;
};

} // namespace quellin
