/*
 * Turns one check result into an alert: make() fills in the texts, then adds the buttons the level
 * allows, each paired with a Choice so that askChoice() can map the pressed index back.
 */
#include "app/shell/alerts/CheckDetailDialog.h"

#include "app/shell/alerts/CommonButtons.h"

namespace quellin::CheckDetailDialog {

namespace {

Alert::Style styleOf(Level level) {
    switch (level) {
    case Level::ok:
    case Level::info:
        return Alert::Style::informational;
    case Level::warn:
        return Alert::Style::warning;
    case Level::fail:
        return Alert::Style::critical;
    }
    // Reached only by a value the switch does not list.
    return Alert::Style::informational;
}

} // namespace

ChoiceAlert<Choice> make(const CheckResult& result, bool accepted, Lang lang) {
    ChoiceAlert<Choice> dialog;
    dialog.alert.message = result.title;
    dialog.alert.informative = result.detail;
    if (result.fix) {
        dialog.alert.informative +=
            "\n\n" + pick(lang, "直し方", "What to do") + "\n" + *result.fix;
    }
    dialog.alert.style = styleOf(result.level);
    if (result.level != Level::ok && result.settingsURL) {
        dialog.add(CommonButtons::openSettings(lang), Choice::openSettings);
    }
    // The index of this button varies: a warning with a settings address gets settings 0, close 1
    // and the accept switch 2, while without the address close is 0. addCancel() records whichever
    // it is.
    dialog.addCancel(CommonButtons::close(lang), Choice::close);
    if (result.level == Level::warn) {
        dialog.add(accepted
                       ? pick(lang, "承知済みを取り消す", "Count It Again")
                       : pick(lang, "承知している（注意に数えない）", "I Know (Stop Counting It)"),
                   Choice::toggleAccepted);
    }
    return dialog;
}

} // namespace quellin::CheckDetailDialog
