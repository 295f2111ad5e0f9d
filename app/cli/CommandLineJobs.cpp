#include "app/cli/CommandLineJobs.h"

#include "app/cli/WindowJobs.h"
#include "core/base/Product.h"
#include "core/base/TextLines.h"
#include "core/collect/CollectorCaches.h"
#include "core/entry/CommandOutput.h"
#include "core/entry/Samples.h"
#include "core/entry/Snapshot.h"
#include "core/platform/System.h"
#include "core/settings/AutostartEntry.h"
#include "core/settings/InstallPlace.h"
#include "core/settings/PreferenceStore.h"
#include "core/settings/Preferences.h"

namespace quellin {

namespace {

using namespace CommandLine;

// One check of the machine (or the simulated Mac) with the user's stored preferences.
struct LiveCheck {
    LiveCheck() = default;
    LiveCheck(const LiveCheck&) = delete; // the preferences refer to the store beside them
    LiveCheck& operator=(const LiveCheck&) = delete;

    std::unique_ptr<System> system = makeSystem();
    FilePreferenceStore store{FilePreferenceStore::defaultPath()};
    Preferences preferences{store};
};

struct JobRunner {
    const JobContext& context;

    Snapshot check(const LiveCheck& live = LiveCheck{}) const { return check(context.lang, live); }
    Snapshot check(Lang lang, const LiveCheck& live = LiveCheck{}) const {
        return snapshot(*live.system, live.preferences, CollectorCaches::shared(), lang,
                        context.now());
    }

    int operator()(const PrintMenu&) const {
        const LiveCheck live;
        const auto taken = check(live);
        const auto os = live.system->osVersion();
        context.out << CommandOutput::menu(taken, live.preferences.acceptedWarnings(), os.major,
                                           os.minor, context.lang);
        return 0;
    }
    int operator()(const PrintSafeRestart&) const {
        context.out << CommandOutput::safeRestart(check(), context.lang);
        return 0;
    }
    int operator()(const PrintKeyDeposit&) const {
        context.out << CommandOutput::keyDeposit(check(), context.lang);
        return 0;
    }
    int operator()(const PrintUpdates&) const {
        const auto taken = check();
        context.out << CommandOutput::updates(taken);
        return taken.pendingUpdates ? 0 : 1;
    }
    int operator()(const PrintJson&) const {
        const LiveCheck live;
        context.out << CommandOutput::json(check(live), live.preferences.acceptedWarnings(),
                                           context.lang);
        return 0;
    }
    int operator()(const SnapshotPulse& job) const {
        return WindowJobs::snapshotPulse(job, context);
    }
    int operator()(const ShowPulse& job) const { return WindowJobs::showPulse(job, context); }
    int operator()(const PrintPlace&) const {
        context.out << rawValue(InstallPlaces::ofExecutable(context.executablePath)) << "\n";
        return 0;
    }
    int operator()(const ShowMoveGuidance& job) const {
        return WindowJobs::showMoveGuidance(job, context);
    }
    int operator()(const LoginItem& job) const {
        const auto entry = AutostartEntry::defaultPath();
        if (job.action != LoginItem::Action::status) {
            if (const auto failure = AutostartEntry::set(job.action == LoginItem::Action::on, entry,
                                                         context.executablePath)) {
                context.err << "login item: " << *failure << "\n";
                return 1;
            }
        }
        context.out << "login item: " << AutostartEntry::statusWord(AutostartEntry::status(entry))
                    << "\n";
        return 0;
    }
    int operator()(const SnapshotGuide& job) const {
        const Lang lang = job.lang.value_or(context.lang);
        if (!job.sample) {
            return WindowJobs::snapshotGuide(job, context, check(lang).guide, lang);
        }
        const auto sample = Samples::snapshot(*job.sample, lang, context.now());
        if (!sample) {
            context.err << "--sample needs one of: " << joined(Samples::names(), ", ") << "\n";
            return 64;
        }
        return WindowJobs::snapshotGuide(job, context, sample->guide, lang);
    }
    int operator()(const Help&) const {
        context.out << usage();
        return 0;
    }
    int operator()(const Version&) const {
        context.out << Product::name << " " << version << "\n";
        return 0;
    }
    int operator()(const UsageError& error) const {
        context.err << error.message;
        return error.exitStatus;
    }
    int operator()(const RunApplication&) const { return WindowJobs::runApplication(context); }
};

} // namespace

int runJob(const Job& job, const JobContext& context) {
    return std::visit(JobRunner{context}, job);
}

} // namespace quellin
