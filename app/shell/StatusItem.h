#pragma once

#include "app/shell/MenuItem.h"
#include "core/model/Report.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quellin {

/// How the status icon looks: coloured by a level, or plain (following the panel's text
/// colour) without one; with or without the backup mark.
struct IconLook {
    std::optional<Level> level;
    bool mark = false;
    bool operator==(const IconLook&) const = default;
};

/// The status item in the panel: its icon, its label and its menu.
class StatusItem {
  public:
    struct Handlers {
        std::function<void()> menuWillOpen;
        std::function<void()> menuDidClose;
        std::function<void(const MenuItem&)> chosen;
    };
    /// A rectangle on screen, in device-independent pixels.
    struct Rect {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        bool operator==(const Rect&) const = default;
    };
    /// What QUELLIN_DEBUG reports about the item; zero rectangles when unknown.
    struct Diagnostics {
        bool visible = false;
        Rect frame;
        Rect screen;
        bool iconSet = false;
        int menuItems = 0;
    };

    virtual ~StatusItem() = default;
    /// Installs the handlers; called once at launch.
    virtual void setHandlers(Handlers handlers) = 0;
    /// False when the desktop has no panel that shows status items.
    virtual bool isAvailable() const = 0;
    /// Sets the icon and the label that is its tooltip and accessible name.
    virtual void setIcon(const IconLook& look, const std::string& label) = 0;
    /// Replaces the menu.
    virtual void setMenu(const std::vector<MenuItem>& items) = 0;
    /// Starts or stops the icon's beat; starting while it beats changes nothing.
    virtual void setBeating(bool beating) = 0;
    /// The icon's scale on screen now (1 at rest).
    virtual double beatScale() const = 0;
    virtual Diagnostics diagnostics() const = 0;
};

} // namespace quellin
