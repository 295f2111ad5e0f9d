/*
 * Joins the caller's headline and explanation with the buttons that fit an availability; the texts
 * are taken over unchanged, so they must already suit that availability.
 */
#include "app/shell/alerts/RestartDialog.h"

#include "app/shell/alerts/CommonButtons.h"

namespace quellin::RestartDialog {

ChoiceAlert<Choice> make(std::string headline, std::string explanation,
                         SafeRestart::Availability availability, Lang lang) {
    ChoiceAlert<Choice> dialog;
    dialog.alert.message = std::move(headline);
    dialog.alert.informative = std::move(explanation);
    switch (availability) {
    // Cancel is button 1 here, while close is button 0 in the other cases, so a caller has to go
    // by the Choice and not by the index.
    case SafeRestart::Availability::available:
        dialog.add(pick(lang, "ターミナルで実行", "Run in Terminal"), Choice::run);
        dialog.addCancel(CommonButtons::cancel(lang), Choice::close);
        dialog.add(CommonButtons::copyCommand(lang), Choice::copy);
        break;
    // The command can still be copied, but nothing here offers to run it.
    case SafeRestart::Availability::unknown:
        dialog.addCancel(CommonButtons::close(lang), Choice::close);
        dialog.add(CommonButtons::copyCommand(lang), Choice::copy);
        break;
    case SafeRestart::Availability::notNeeded:
    case SafeRestart::Availability::unsupported:
        dialog.addCancel(CommonButtons::close(lang), Choice::close);
        break;
    }
    return dialog;
}

} // namespace quellin::RestartDialog
