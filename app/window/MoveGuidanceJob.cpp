/*
 * Shows one of two warning dialogs and returns the process's exit status. The job's `elsewhere`
 * flag picks the text: the folder variant names the folder of the running executable, the other
 * needs only the language. The display check comes before the toolkit starts, and a missing
 * display gives status 1.
 */
#include "app/platform/MessageBoxDialogs.h"
#include "app/window/GuiApplication.h"
#include "app/window/WindowJobs.h"
#include "core/settings/InstallPlace.h"

#include <cstdlib>

namespace quellin::WindowJobs {

namespace {

bool hasDisplay() {
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        // An empty variable counts as unset: DISPLAY="" with WAYLAND_DISPLAY="wayland-0" passes on
        // the second name, while both empty gives false.
        if (const char* value = std::getenv(variable); value != nullptr && value[0] != '\0') {
            return true;
        }
    }
    return false;
}

Alert moveGuidance(Lang lang) {
    return Alert{MoveGuidance::headline(lang),
                 MoveGuidance::explanation(lang),
                 Alert::Style::warning,
                 {MoveGuidance::quitButton(lang), MoveGuidance::continueButton(lang)},
                 1};
}

Alert outsideApplications(const std::string& folder, Lang lang) {
    return Alert{MoveGuidance::elsewhereHeadline(lang),
                 MoveGuidance::elsewhereExplanation(folder, lang),
                 Alert::Style::warning,
                 {MoveGuidance::notNowButton(lang), MoveGuidance::turnOnAnywayButton(lang)},
                 0};
}

} // namespace

int showMoveGuidance(const CommandLine::ShowMoveGuidance& job, const JobContext& context) {
    // Without a display the toolkit would abort the process; say why instead.
    if (!hasDisplay()) {
        context.err << "--show-move-guidance needs a display (DISPLAY or WAYLAND_DISPLAY)\n";
        return 1;
    }
    const auto application = startGui(false);
    // Built after the application object and so destroyed before it, since Qt widgets need a
    // living QApplication.
    MessageBoxDialogs dialogs;
    // Only shown: whatever the owner chooses, nothing else happens here.
    dialogs.ask(job.elsewhere ? outsideApplications(
                                    InstallPlaces::folderName(context.executablePath), context.lang)
                              : moveGuidance(context.lang));
    return 0;
}

} // namespace quellin::WindowJobs
