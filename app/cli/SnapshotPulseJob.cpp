/*
 * Refuses the pulse snapshot with a message on the error stream and status 1.
 */
#include "app/cli/WindowJobs.h"

namespace quellin::WindowJobs {

int snapshotPulse(const CommandLine::SnapshotPulse&, const JobContext& context) {
    context.err << "--snapshot-pulse needs the status icon, which this build does not include\n";
    return 1;
}

} // namespace quellin::WindowJobs
