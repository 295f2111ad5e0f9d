#pragma once

#include "app/shell/Alert.h"
#include "app/shell/Dialogs.h"

#include <optional>
#include <vector>

namespace quellin {

/// An alert whose buttons each stand for a choice: `choices[i]` is what button i means.
template <typename Choice> struct ChoiceAlert {
    Alert alert;
    std::vector<Choice> choices;

    /// Adds a button and the choice it stands for.
    ChoiceAlert& add(std::string title, Choice choice) {
        alert.buttons.push_back(std::move(title));
        choices.push_back(choice);
        return *this;
    }
    /// Adds the button that changes nothing, which Escape and closing the window also press.
    ChoiceAlert& addCancel(std::string title, Choice choice) {
        alert.cancelButton = alert.buttons.size();
        return add(std::move(title), choice);
    }
};

/// Shows `alert` and returns the choice of the pressed button; nothing when the dialog was
/// dismissed or answered with a button it does not know.
template <typename Choice>
std::optional<Choice> askChoice(Dialogs& dialogs, const ChoiceAlert<Choice>& alert) {
    const auto pressed = dialogs.ask(alert.alert);
    if (!pressed || *pressed >= alert.choices.size()) {
        return std::nullopt;
    }
    return alert.choices[*pressed];
}

} // namespace quellin
