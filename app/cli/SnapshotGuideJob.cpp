/*
 * Refuses to render the guide window, whatever guide and language are passed, with a message and
 * status 1.
 */
#include "app/cli/WindowJobs.h"

namespace quellin::WindowJobs {

int snapshotGuide(const CommandLine::SnapshotGuide&, const JobContext& context, const UnlockGuide&,
                  Lang) {
    context.err << "snapshot: rendering the guide window needs the guide window, which this build "
                   "does not include\n";
    return 1;
}

} // namespace quellin::WindowJobs
