/*
 * Runs one parsed command-line job and turns it into text on the context's streams and an exit
 * status. runJob first turns away the jobs that check the Mac when the system root has a problem,
 * then visits the job with JobRunner, which has one overload per alternative. The checking
 * overloads go through check(), which takes a snapshot from a LiveCheck and the shared collector
 * caches. Jobs that need windows end with a nonzero status.
 */
#include "app/CommandLineJobs.h"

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

// The windows, the status icon and their off-screen renderings belong to the menu-bar
// application, which this program does not include yet; say so rather than pretend.
constexpr const char* withoutApplication =
    "needs the menu-bar application, which this build does not include";

// One check of the machine (or the simulated Mac) with the user's stored preferences.
struct LiveCheck {
    LiveCheck() = default;
    LiveCheck(const LiveCheck&) = delete; // the preferences refer to the store beside them
    LiveCheck& operator=(const LiveCheck&) = delete;

    // Members are built in this order and destroyed in reverse, so the store must stay above the
    // preferences constructed from it.
    std::unique_ptr<System> system = makeSystem();
    FilePreferenceStore store{FilePreferenceStore::defaultPath()};
    Preferences preferences{store};
};

struct JobRunner {
    const JobContext& context;

    // Called without an argument, this builds a LiveCheck that lives until the caller's full
    // expression ends, long enough to take the snapshot from it. A caller that also needs the
    // preferences or the system passes its own.
    Snapshot check(const LiveCheck& live = LiveCheck{}) const {
        return snapshot(*live.system, live.preferences, CollectorCaches::shared(), context.lang,
                        context.now());
    }

    int operator()(const PrintMenu&) const {
        // Named rather than left to the default argument, so the accepted warnings and the system
        // version come from the same objects as the snapshot.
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
        // The output is written either way; the status lets a script tell the cases apart without
        // parsing it.
        return taken.pendingUpdates ? 0 : 1;
    }
    int operator()(const SnapshotPulse&) const {
        // Nothing was written; the status says so.
        return 1;
    }
    int operator()(const ShowPulse&) const {
        context.err << "--show-pulse " << withoutApplication << "\n";
        return 1;
    }
    int operator()(const PrintPlace&) const {
        context.out << rawValue(InstallPlaces::ofExecutable(context.executablePath)) << "\n";
        return 0;
    }
    int operator()(const ShowMoveGuidance&) const {
        context.err << "--show-move-guidance " << withoutApplication << "\n";
        return 1;
    }
    int operator()(const LoginItem& job) const {
        const auto entry = AutostartEntry::defaultPath();
        // A status request skips the write. On and off write first and then fall through to the
        // same read-back, so the word printed is what the entry holds afterwards, not what was
        // asked for.
        if (job.action != LoginItem::Action::status) {
            if (const auto failure = AutostartEntry::set(job.action == LoginItem::Action::on, entry,
                                                         context.executablePath)) {
                context.err << "login item: " << *failure << "\n";
                return 1;
            }
        }
        if (const auto problem = AutostartEntry::readProblem(entry)) {
            context.err << "login item: " << *problem << "\n";
            return 1;
        }
        context.out << "login item: " << AutostartEntry::statusWord(AutostartEntry::status(entry))
                    << "\n";
        return 0;
    }
    int operator()(const SnapshotGuide& job) const {
        const Lang lang = job.lang.value_or(context.lang);
        // The sample is looked up only to validate its name; the result is dropped. A wrong name
        // gives 64 and the list of names, while a valid or absent one reaches the refusal below
        // with 1.
        if (job.sample && !Samples::snapshot(*job.sample, lang, context.now())) {
            context.err << "--sample needs one of: " << joined(Samples::names(), ", ") << "\n";
            return 64;
        }
        context.err << "snapshot: rendering the guide window " << withoutApplication << "\n";
        return 1;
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
    int operator()(const RunApplication&) const {
        context.err << std::string(Product::tool) << ": the menu bar " << withoutApplication
                    << "; see --help for what it can do\n";
        return 1;
    }
};

} // namespace

int runJob(const Job& job, const JobContext& context) {
    // These are the four jobs whose overloads call check(). The others, such as help or the login
    // item, must still work when the system root has a problem.
    const bool checksTheMac =
        std::holds_alternative<PrintMenu>(job) || std::holds_alternative<PrintSafeRestart>(job) ||
        std::holds_alternative<PrintKeyDeposit>(job) || std::holds_alternative<PrintUpdates>(job);
    if (checksTheMac) {
        if (const auto problem = systemRootProblem()) {
            context.err << Product::tool << ": " << *problem << "\n";
            return 2;
        }
    }
    // The overload is chosen at compile time for each alternative, so a new job type needs its own
    // operator() above.
    return std::visit(JobRunner{context}, job);
}

} // namespace quellin
