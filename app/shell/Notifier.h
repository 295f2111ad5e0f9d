#pragma once

#include <functional>
#include <optional>
#include <string>

namespace quellin {

/// The desktop's notification service.
class Notifier {
  public:
    /// What the owner is told: a title, a body, and a label that only the log shows.
    struct Notification {
        std::string title;
        std::string body;
        std::string label;
        bool operator==(const Notification&) const = default;
    };

    /// Who decides whether notifications may be shown: the system's settings, where the
    /// owner allows them (a Mac), or the desktop's notification service, which shows them
    /// when it runs and answers (Linux).
    enum class Grantor { systemSettings, notificationService };

    virtual ~Notifier() = default;
    virtual Grantor grantedBy() const = 0;
    /// Asks whether notifications may be shown; `done` runs on the main thread with the
    /// answer and, when asking failed, why, within a short time limit.
    virtual void
    requestPermission(std::function<void(bool granted, std::optional<std::string> error)> done) = 0;
    /// Shows `notification` now; it never replaces an earlier one.
    virtual void post(const Notification& notification) = 0;
    /// Whether this desktop has a settings page for notifications that can be opened.
    virtual bool hasSettings() const = 0;
    /// Opens that page.
    virtual void openSettings() = 0;
};

} // namespace quellin
