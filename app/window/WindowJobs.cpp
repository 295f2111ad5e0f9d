/*
 * Dispatches a window job to the function that carries it out, by visiting the variant with one
 * overload per job type. Jobs that read the real system first pass `refuseUnreadableRoot`, whose
 * value, if there is one, becomes the exit status. A guide picture made from a sample skips that
 * check.
 */
#include "app/window/WindowJobs.h"

#include "core/base/TextLines.h"
#include "core/entry/LiveCheck.h"
#include "core/entry/Samples.h"

namespace quellin::WindowJobs {

namespace {

using namespace CommandLine;

struct WindowJobRunner {
    const JobContext& context;

    int operator()(const SnapshotPulse& job) const { return snapshotPulse(job, context); }
    int operator()(const ShowPulse& job) const { return showPulse(job, context); }
    int operator()(const ShowMoveGuidance& job) const { return showMoveGuidance(job, context); }
    int operator()(const SnapshotGuide& job) const {
        // The job's own language wins over the context's, for the guide's content as well as its
        // drawing.
        const Lang lang = job.lang.value_or(context.lang);
        if (!job.sample) {
            if (const auto refused = refuseUnreadableRoot(context)) {
                return *refused;
            }
            const LiveCheck live;
            // The temporary snapshot lives until the call returns, so passing its guide by
            // reference is fine.
            return snapshotGuide(job, context, live.snapshot(lang, context.now()).guide, lang);
        }
        const auto sample = Samples::snapshot(*job.sample, lang, context.now());
        if (!sample) {
            // An unknown sample name ends here with the accepted names listed, before the toolkit
            // is started.
            context.err << "--sample needs one of: " << joined(Samples::names(), ", ") << "\n";
            return 64;
        }
        return snapshotGuide(job, context, sample->guide, lang);
    }
    int operator()(const RunApplication&) const {
        if (const auto refused = refuseUnreadableRoot(context)) {
            return *refused;
        }
        return runApplication(context);
    }
};

} // namespace

int run(const WindowJob& job, const JobContext& context) {
    return std::visit(WindowJobRunner{context}, job);
}

} // namespace quellin::WindowJobs
