/*
 * Refuses the move guidance window with a message on the error stream and status 1.
 */
#include "app/cli/WindowJobs.h"

namespace quellin::WindowJobs {

int showMoveGuidance(const CommandLine::ShowMoveGuidance&, const JobContext& context) {
    context.err << "--show-move-guidance needs the menu-bar application, which this build does "
                   "not include\n";
    return 1;
}

} // namespace quellin::WindowJobs
