#pragma once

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

    bool operator==(const Alert&) const = default;
};

} // namespace quellin
