/*
 * Renders the given guide to a PNG on the offscreen platform, then prints the file's path with
 * status 0, or the failure text with status 1.
 */
#include "app/guide/GuideImage.h"
#include "app/window/GuiApplication.h"
#include "app/window/WindowJobs.h"

namespace quellin::WindowJobs {

int snapshotGuide(const CommandLine::SnapshotGuide& job, const JobContext& context,
                  const UnlockGuide& guide, Lang lang) {
    const auto application = startGui(true);
    if (const auto failure = GuideImage::writePng(guide, lang, job.dark, job.file)) {
        context.err << "snapshot: " << *failure << "\n";
        return 1;
    }
    context.out << job.file << "\n";
    return 0;
}

} // namespace quellin::WindowJobs
