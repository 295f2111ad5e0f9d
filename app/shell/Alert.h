#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace quellin {

/// A modal alert: a message, an explanation and buttons in the order they are shown.
struct Alert {
    enum class Style { informational, warning, critical };

    std::string message;
    std::string informative;
    Style style = Style::informational;
    std::vector<std::string> buttons;
    /// The button that changes nothing (Cancel, Close …): Escape and the window's close
    /// button answer with it. Without one, only a dialog of a single button can be dismissed.
    std::optional<std::size_t> cancelButton;

    bool operator==(const Alert&) const = default;
};

} // namespace quellin
