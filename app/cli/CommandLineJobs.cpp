/*
 * Sorts parsed jobs into text and window jobs and runs the text ones. kindOf makes the split at
 * compile time from the two variant types; runTextJob then refuses the checking jobs when the
 * system root has a problem and visits the rest with TextJobRunner. Its overloads write to the
 * context's streams and return the exit status, and those that check the Mac get their snapshot
 * from a LiveCheck through check().
 */
#include "app/cli/CommandLineJobs.h"

#include "core/base/Product.h"
#include "core/entry/CommandOutput.h"
#include "core/entry/LiveCheck.h"
#include "core/platform/System.h"
#include "core/settings/AutostartEntry.h"
#include "core/settings/InstallPlace.h"

#include <type_traits>

namespace quellin {

namespace {

using namespace CommandLine;

// Tells whether a type is among a variant's alternatives: true for Help in TextJob, false for Help
// in WindowJob. The primary template has no body, so using it with something other than a variant
// does not compile.
template <class Alternative, class Variant> struct IsAlternative;
template <class Alternative, class... Alternatives>
struct IsAlternative<Alternative, std::variant<Alternatives...>>
    : std::disjunction<std::is_same<Alternative, Alternatives>...> {};

struct TextJobRunner {
    const JobContext& context;

    // The default LiveCheck is a temporary that outlasts the call, so callers needing only the
    // snapshot need not keep one.
    Snapshot check(const LiveCheck& live = LiveCheck{}) const {
        return live.snapshot(context.lang, context.now());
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
        // One LiveCheck serves both the snapshot and the accepted warnings, so the two come from
        // the same preferences.
        const LiveCheck live;
        context.out << CommandOutput::json(check(live), live.preferences().acceptedWarnings(),
                                           context.lang);
        return 0;
    }
    int operator()(const PrintGuide&) const {
        context.out << CommandOutput::guide(check(), context.lang);
        return 0;
    }
    int operator()(const PrintPlace&) const {
        context.out << rawValue(InstallPlaces::ofExecutable(context.executablePath)) << "\n";
        return 0;
    }
    int operator()(const LoginItem& job) const {
        const auto entry = AutostartEntry::defaultPath();
        // Every action but status writes the entry, and everything except on is passed as false.
        if (job.action != LoginItem::Action::status) {
            if (const auto failure = AutostartEntry::set(job.action == LoginItem::Action::on, entry,
                                                         context.executablePath)) {
                context.err << "login item: " << *failure << "\n";
                return 1;
            }
        }
        // Asked before the status, so an entry that cannot be read ends with an error and 1
        // instead of a status word.
        if (const auto problem = AutostartEntry::readProblem(entry)) {
            context.err << "login item: " << *problem << "\n";
            return 1;
        }
        context.out << "login item: " << AutostartEntry::statusWord(AutostartEntry::status(entry))
                    << "\n";
        return 0;
    }
    int operator()(const Help&) const {
        context.out << usage();
        return 0;
    }
    int operator()(const Version&) const {
        context.out << Product::name << " " << version << "\n";
        return 0;
    }
    // The message is written as it stands, with no line end added, and the error brings its own
    // exit status.
    int operator()(const UsageError& error) const {
        context.err << error.message;
        return error.exitStatus;
    }
};

} // namespace

std::variant<TextJob, WindowJob> kindOf(const Job& job) {
    return std::visit(
        [](const auto& one) -> std::variant<TextJob, WindowJob> {
            using One = std::decay_t<decltype(one)>;
            // Comparing the two answers with != is an exclusive or: Help gives true and false and
            // passes, while a type in neither variant or in both gives equal answers and stops the
            // build. The decay above strips the const reference, without which no alternative
            // would match.
            static_assert(IsAlternative<One, TextJob>::value !=
                              IsAlternative<One, WindowJob>::value,
                          "every job is either a text job or a window job");
            // Has to be a compile-time branch: with a plain if, both returns would be compiled for
            // every type, and WindowJob{one} has no meaning for a text job.
            if constexpr (IsAlternative<One, WindowJob>::value) {
                return WindowJob{one};
            } else {
                return TextJob{one};
            }
        },
        job);
}

// False for the two snapshot jobs, whose output JobProcess::run therefore keeps and writes at the
// end.
bool isInteractive(const WindowJob& job) {
    return std::holds_alternative<RunApplication>(job) || std::holds_alternative<ShowPulse>(job) ||
           std::holds_alternative<ShowMoveGuidance>(job);
}

std::optional<int> refuseUnreadableRoot(const JobContext& context) {
    const auto problem = systemRootProblem();
    if (!problem) {
        return std::nullopt;
    }
    context.err << Product::tool << ": " << *problem << "\n";
    return 2;
}

int runTextJob(const TextJob& job, const JobContext& context) {
    // Keep this list in step with the overloads that call check(): one left out would take its
    // snapshot without the root being tested first.
    const bool checksTheMac =
        std::holds_alternative<PrintMenu>(job) || std::holds_alternative<PrintSafeRestart>(job) ||
        std::holds_alternative<PrintKeyDeposit>(job) || std::holds_alternative<PrintUpdates>(job) ||
        std::holds_alternative<PrintJson>(job) || std::holds_alternative<PrintGuide>(job);
    if (checksTheMac) {
        // An engaged result is the exit status to return at once, before the job writes anything.
        if (const auto refused = refuseUnreadableRoot(context)) {
            return *refused;
        }
    }
    return std::visit(TextJobRunner{context}, job);
}

} // namespace quellin
