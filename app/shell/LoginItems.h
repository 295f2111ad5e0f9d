#pragma once

#include "core/settings/InstallPlace.h"

#include <optional>
#include <string>

namespace quellin {

/// Launch at login and where the running program lives.
class LoginItems {
  public:
    enum class Status { notRegistered, enabled, requiresApproval, notFound };

    virtual ~LoginItems() = default;
    /// Read afresh on every call, so the menu shows what is really registered.
    virtual Status status() const = 0;
    /// Registers (on) or removes (off) the login item; nothing when that worked, else why.
    virtual std::optional<std::string> set(bool on) = 0;
    /// Opens the desktop's settings where a login item waiting for approval is allowed.
    virtual void openApprovalSettings() = 0;
    virtual InstallPlace place() const = 0;
    /// The display name of the folder that holds the program.
    virtual std::string folderName() const = 0;
};

} // namespace quellin
