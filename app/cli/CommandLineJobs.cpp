#include "app/cli/CommandLineJobs.h"

#include "app/cli/WindowJobs.h"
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

struct JobRunner {
    const JobContext& context;

    Snapshot check(const LiveCheck& live = LiveCheck{}) const { return check(context.lang, live); }
    Snapshot check(Lang lang, const LiveCheck& live = LiveCheck{}) const {
        return live.snapshot(lang, context.now());
    }

    int operator()(const PrintMenu&) const {
        const LiveCheck live;
        const auto taken = check(live);
        context.out << CommandOutput::menu(taken, live.preferences().acceptedWarnings(),
                                           live.system().osVersion(), context.lang);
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
        context.out << CommandOutput::json(check(live), live.preferences().acceptedWarnings(),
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

bool isInteractive(const Job& job) {
    return std::holds_alternative<RunApplication>(job) || std::holds_alternative<ShowPulse>(job) ||
           std::holds_alternative<ShowMoveGuidance>(job);
}

int runJob(const Job& job, const JobContext& context) {
    const auto* snapshotGuide = std::get_if<SnapshotGuide>(&job);
    const bool checksTheMac =
        std::holds_alternative<PrintMenu>(job) || std::holds_alternative<PrintSafeRestart>(job) ||
        std::holds_alternative<PrintKeyDeposit>(job) || std::holds_alternative<PrintUpdates>(job) ||
        std::holds_alternative<PrintJson>(job) || std::holds_alternative<RunApplication>(job) ||
        (snapshotGuide && !snapshotGuide->sample);
    if (checksTheMac) {
        if (const auto problem = systemRootProblem()) {
            context.err << Product::tool << ": " << *problem << "\n";
            return 2;
        }
    }
    return std::visit(JobRunner{context}, job);
}

} // namespace quellin
