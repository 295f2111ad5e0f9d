// One whole check (`quellin::snapshot`, what the application does every minute) against
// the tools it runs. On an instant Mac (tests/soak/InstantMac.h) every tool answers at once,
// so what a check adds to its tools is all that is left to see: the command runner around
// each tool, reading the outputs, the stored answers, evaluating, building the guide.
//
// The baseline starts and reads the very same tool runs (same paths, arguments,
// environment, standard streams), one after the other, with posix_spawn, a pipe, a blocking
// read and a blocking wait, and does nothing else. The two take turns, run by run, and the
// figure is the median of the pairs' ratios.
//
//   CheckBenchmark --make EXAMPLE INSTANT_TOOL FOLDER
//       FOLDER/mac: an instant copy of the simulated Mac EXAMPLE;
//       FOLDER/config/com.doravik.check.plist: the owner's stored answers
//   CheckBenchmark [--pairs N] [--warm-up N] [--only first|steady] FOLDER
//       times both kinds of check (or the one named) on FOLDER/mac against their baselines;
//       one JSON object a line per kind

#include "core/CollectorCaches.h"
#include "core/PreferenceStore.h"
#include "core/Preferences.h"
#include "core/Product.h"
#include "core/Snapshot.h"
#include "core/platform/CommandRunner.h"
#include "core/platform/SimulatedSystem.h"

#include "tests/core/RecordingSystem.h"
#include "tests/soak/InstantMac.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

using namespace quellin;
using quellin::testing::RecordingSystem;
using quellin::testing::ToolRun;
namespace fs = std::filesystem;

namespace {

// Every check is dated here; the steady check comes ten seconds after the check that filled
// its caches, well inside their shortest lifetime (20 s).
const Time firstCheckAt = timeFromUnixSeconds(1'800'000'000);
const Time steadyCheckAt = addSeconds(firstCheckAt, 10);

fs::path preferencesFile(const fs::path& folder) {
    return folder / "config" / (std::string(Product::identifier) + ".plist");
}

// One tool run ready to start: everything posix_spawn takes is built beforehand, so the
// baseline does no more than start, read and wait.
class Invocation {
  public:
    Invocation(const std::string& root, const ToolRun& run)
        : m_path(root + run.path), m_includeStandardError(run.includeStandardError) {
        m_arguments.push_back(m_path);
        m_arguments.insert(m_arguments.end(), run.arguments.begin(), run.arguments.end());
        for (auto& argument : m_arguments) {
            m_argv.push_back(argument.data());
        }
        m_argv.push_back(nullptr);
        // The environment the command runner gives: this process's, with the run's entries
        // added or replacing inherited ones.
        if (!run.environment.empty()) {
            for (char** entry = environ; *entry != nullptr; ++entry) {
                const std::string_view text(*entry);
                if (!run.environment.contains(std::string(text.substr(0, text.find('='))))) {
                    m_environment.emplace_back(text);
                }
            }
            for (const auto& [name, value] : run.environment) {
                m_environment.push_back(name + "=" + value);
            }
            for (auto& entry : m_environment) {
                m_envp.push_back(entry.data());
            }
            m_envp.push_back(nullptr);
        }
    }
    Invocation(const Invocation&) = delete; // the pointer lists point into the strings
    Invocation& operator=(const Invocation&) = delete;

    /// Starts the tool with standard input on the null device, standard output (and
    /// standard error when the run joins it, else the null device) into a pipe, reads the
    /// pipe to its end and waits for the exit.
    CommandRunner::ToolOutput run() const {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) {
            throw std::runtime_error("pipe");
        }
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        ::posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
        if (m_includeStandardError) {
            ::posix_spawn_file_actions_adddup2(&actions, ends[1], STDERR_FILENO);
        } else {
            ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        }
        pid_t pid = 0;
        const int failed = ::posix_spawn(&pid, m_path.c_str(), &actions, nullptr, m_argv.data(),
                                         m_envp.empty() ? environ : m_envp.data());
        ::posix_spawn_file_actions_destroy(&actions);
        ::close(ends[1]);
        if (failed != 0) {
            ::close(ends[0]);
            throw std::runtime_error("cannot start " + m_path);
        }
        CommandRunner::ToolOutput result;
        char buffer[64 * 1024];
        for (;;) {
            const auto got = ::read(ends[0], buffer, sizeof buffer);
            if (got > 0) {
                result.output.append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                break;
            }
        }
        ::close(ends[0]);
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        result.status = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
        return result;
    }

    const std::string& path() const { return m_path; }

  private:
    std::string m_path;
    bool m_includeStandardError;
    std::vector<std::string> m_arguments;
    std::vector<char*> m_argv;
    std::vector<std::string> m_environment;
    std::vector<char*> m_envp;
};

bool sameRuns(const std::vector<ToolRun>& a, const std::vector<ToolRun>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const ToolRun& x, const ToolRun& y) {
        return x.path == y.path && x.arguments == y.arguments &&
               x.includeStandardError == y.includeStandardError && x.environment == y.environment;
    });
}

// Wall time, this process's CPU time and its children's CPU time of one piece of work, in
// seconds. The children are waited for inside the work, so their time is counted here.
struct Sample {
    double wall = 0;
    double ownCPU = 0;
    double toolsCPU = 0;
};

double seconds(const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

double cpuSeconds(int who) {
    rusage usage{};
    ::getrusage(who, &usage);
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

Sample timed(const std::function<void()>& work) {
    const double ownBefore = cpuSeconds(RUSAGE_SELF);
    const double toolsBefore = cpuSeconds(RUSAGE_CHILDREN);
    const auto start = std::chrono::steady_clock::now();
    work();
    const auto wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return {wall, cpuSeconds(RUSAGE_SELF) - ownBefore, cpuSeconds(RUSAGE_CHILDREN) - toolsBefore};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const auto middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The value below which `share` of the values lie (nearest rank).
double quantile(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
    return values[rank];
}

// One kind of check with the tool runs it makes and their baseline.
struct Kind {
    std::string name;
    std::function<void()> check;
    std::function<std::vector<ToolRun>()> record;
    std::vector<ToolRun> runs;
    std::vector<std::unique_ptr<Invocation>> baseline;
    std::vector<std::pair<Sample, Sample>> pairs; // ours, baseline
};

nlohmann::json summary(const Kind& kind) {
    auto figures = [&](auto pick) {
        std::vector<double> values;
        for (const auto& pair : kind.pairs) {
            values.push_back(pick(pair));
        }
        return values;
    };
    auto side = [&](bool ours) {
        auto sample = [ours](const std::pair<Sample, Sample>& pair) { return ours ? pair.first : pair.second; };
        return nlohmann::json{
            {"wallMs", median(figures([&](const auto& pair) { return sample(pair).wall; })) * 1000},
            {"ownCPUMs", median(figures([&](const auto& pair) { return sample(pair).ownCPU; })) * 1000},
            {"toolsCPUMs", median(figures([&](const auto& pair) { return sample(pair).toolsCPU; })) * 1000},
        };
    };
    const auto ratios = figures([](const auto& pair) { return pair.first.wall / pair.second.wall; });
    return {{"kind", kind.name},
            {"toolRuns", kind.runs.size()},
            {"pairs", kind.pairs.size()},
            {"ours", side(true)},
            {"baseline", side(false)},
            {"ratio", median(ratios)},
            {"ratioQuartiles", {quantile(ratios, 0.25), quantile(ratios, 0.75)}}};
}

int make(const fs::path& example, const fs::path& instantTool, const fs::path& folder) {
    fs::create_directories(folder);
    const auto runs = quellin::testing::makeInstantMac(example, folder / "mac", instantTool);
    // What an owner who has prepared the Mac has stored: the card's address and a rehearsal.
    fs::create_directories(preferencesFile(folder).parent_path());
    FilePreferenceStore store(preferencesFile(folder).string());
    Preferences preferences(store);
    if (!preferences.setCardAddress("192.168.1.20") ||
        !preferences.setRehearsedAt(addSeconds(firstCheckAt, -30 * 86400.0)) ||
        !preferences.setNotifyProblems(true)) {
        throw std::runtime_error("cannot store the preferences in " + folder.string());
    }
    std::cerr << "instant Mac in " << (folder / "mac").string() << ": " << runs.size() << " tool runs\n";
    return 0;
}

int measure(const fs::path& folder, int pairs, int warmUp, const std::string& only) {
    const std::string root = (folder / "mac").string();
    const SimulatedSystem mac(root);
    FilePreferenceStore store(preferencesFile(folder).string());
    const Preferences preferences(store);

    // The first check of a process: empty caches, so the relay is pinged and the pending
    // updates are listed.
    std::optional<CollectorCaches> fresh;
    Kind first{"first",
               [&] { snapshot(mac, preferences, *fresh, Lang::en, firstCheckAt); },
               [&] {
                   CollectorCaches empty;
                   RecordingSystem recorder(root);
                   snapshot(recorder, preferences, empty, Lang::en, firstCheckAt);
                   return recorder.runs;
               },
               {}, {}, {}};
    // Every later check while the relay's path and the updates listing are still fresh.
    CollectorCaches filled;
    snapshot(mac, preferences, filled, Lang::en, firstCheckAt);
    Kind steady{"steady",
                [&] { snapshot(mac, preferences, filled, Lang::en, steadyCheckAt); },
                [&] {
                    RecordingSystem recorder(root);
                    snapshot(recorder, preferences, filled, Lang::en, steadyCheckAt);
                    return recorder.runs;
                },
                {}, {}, {}};

    std::vector<Kind*> kinds;
    for (Kind* kind : {&first, &steady}) {
        if (only.empty() || only == kind->name) {
            kinds.push_back(kind);
        }
    }
    if (kinds.empty()) {
        throw std::runtime_error("no kind of check is called " + only);
    }
    for (Kind* kind : kinds) {
        kind->runs = kind->record();
        for (const auto& run : kind->runs) {
            kind->baseline.push_back(std::make_unique<Invocation>(root, run));
            // The baseline must read what the check reads.
            const auto expected = mac.run(run.path, run.arguments, run.includeStandardError, run.environment, 10);
            if (!expected || kind->baseline.back()->run() != *expected) {
                throw std::runtime_error("the baseline reads another answer from " + run.path);
            }
        }
    }

    for (int round = 0; round < warmUp + pairs; ++round) {
        for (Kind* kind : kinds) {
            const auto ours = [&] {
                fresh.emplace(); // outside the timing: a new, empty cache for the first check
                return timed(kind->check);
            };
            const auto baseline = [&] {
                return timed([&] {
                    for (const auto& invocation : kind->baseline) {
                        invocation->run();
                    }
                });
            };
            // Who goes first alternates, so neither always finds the other's leftovers.
            std::pair<Sample, Sample> pair;
            if (round % 2 == 0) {
                pair.first = ours();
                pair.second = baseline();
            } else {
                pair.second = baseline();
                pair.first = ours();
            }
            if (round >= warmUp) {
                kind->pairs.push_back(pair);
            }
        }
    }

    // The timed checks made the runs the baselines replayed: the caches held throughout.
    for (Kind* kind : kinds) {
        if (!sameRuns(kind->record(), kind->runs)) {
            throw std::runtime_error("the " + kind->name + " check changed its tool runs while it was timed");
        }
        std::cout << summary(*kind).dump() << std::endl;
    }
    return 0;
}

int usage() {
    std::cerr << "usage: CheckBenchmark --make EXAMPLE INSTANT_TOOL FOLDER\n"
                 "       CheckBenchmark [--pairs N] [--warm-up N] [--only first|steady] FOLDER\n";
    return 64;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    try {
        if (arguments.size() == 4 && arguments[0] == "--make") {
            return make(arguments[1], arguments[2], arguments[3]);
        }
        int pairs = 200;
        int warmUp = 10;
        std::string only;
        std::size_t next = 0;
        for (; next + 1 < arguments.size(); next += 2) {
            if (arguments[next] == "--pairs") {
                pairs = std::stoi(arguments[next + 1]);
            } else if (arguments[next] == "--warm-up") {
                warmUp = std::stoi(arguments[next + 1]);
            } else if (arguments[next] == "--only") {
                only = arguments[next + 1];
            } else {
                return usage();
            }
        }
        if (next + 1 != arguments.size() || pairs < 1 || warmUp < 0) {
            return usage();
        }
        return measure(arguments[next], pairs, warmUp, only);
    } catch (const std::exception& error) {
        std::cerr << "CheckBenchmark: " << error.what() << "\n";
        return 1;
    }
}
