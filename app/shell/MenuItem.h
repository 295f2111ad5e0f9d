#pragma once

#include <optional>
#include <string>

namespace quellin {

/// One item of the status menu, as the logic decides it and any menu toolkit can show it.
struct MenuItem {
    enum class Kind { text, header, command, separator };
    /// The picture before the title: a check's level, an accepted warning, a step's state.
    enum class Image { none, accepted, ok, info, warn, fail, stepDone, stepToDo };
    enum class Action {
        none,
        showDetail,
        showStep,
        openGuide,
        askSafeRestart,
        askKeyDeposit,
        refresh,
        copyResults,
        toggleNotifications,
        toggleTailscaleRecovery,
        toggleLoginItem,
        quit,
    };

    Kind kind = Kind::command;
    std::string title;
    Action action = Action::none;
    /// The index of the check or step within its list, for showDetail and showStep.
    int tag = -1;
    bool enabled = true;
    /// Present for switches: whether the switch is on.
    std::optional<bool> checked;
    /// The letter pressed with the shortcut modifier.
    std::optional<char> key;
    Image image = Image::none;
    int indent = 0;
    /// The verdict line stands out in a heavier weight.
    bool emphasised = false;

    bool operator==(const MenuItem&) const = default;
};

} // namespace quellin
