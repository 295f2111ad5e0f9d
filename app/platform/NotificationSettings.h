#pragma once

#include <optional>
#include <string>
#include <vector>

/// The desktop's own settings page for notifications, where one is installed.
namespace quellin::NotificationSettings {

/// A settings program and the arguments that open its notifications page.
struct Page {
    std::string program; ///< absolute path, found on PATH
    std::vector<std::string> arguments;
    bool operator==(const Page&) const = default;
};

/// The notifications page of a known settings program found on PATH now: those of the
/// desktops named in XDG_CURRENT_DESKTOP first, then any other; nothing when none is found.
std::optional<Page> find();

} // namespace quellin::NotificationSettings
