/*
 * Refuses to show the pulse, with a message on the error stream and status 1.
 */
#include "app/cli/WindowJobs.h"

namespace quellin::WindowJobs {

int showPulse(const CommandLine::ShowPulse&, const JobContext& context) {
    context.err << "--show-pulse needs the status icon, which this build does not include\n";
    return 1;
}

} // namespace quellin::WindowJobs
