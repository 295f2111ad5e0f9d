#include "app/CommandLineJobs.h"

#include "core/base/Product.h"
#include "core/base/TextLines.h"
#include "core/entry/CommandOutput.h"
#include "core/entry/LiveCheck.h"
#include "core/entry/Samples.h"
#include "core/settings/AutostartEntry.h"
#include "core/settings/InstallPlace.h"

namespace quellin {

namespace {

using namespace CommandLine;

// The windows, the status icon and their off-screen renderings belong to the menu-bar
// application, which this program does not include yet; say so rather than pretend.
constexpr const char* withoutApplication =
    "needs the menu-bar application, which this build does not include";

struct JobRunner {
    const JobContext& context;

    Snapshot check(const LiveCheck& live = LiveCheck{}) const {
        return live.snapshot(context.lang, context.now());
    }

    int operator()(const PrintMenu&) const {
        const LiveCheck live;
        const auto taken = check(live);
        const auto os = live.system().osVersion();
        context.out << CommandOutput::menu(taken, live.preferences().acceptedWarnings(), os.major,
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
    return std::visit(JobRunner{context}, job);
}

} // namespace quellin
