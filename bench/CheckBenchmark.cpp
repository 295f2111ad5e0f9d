// One whole check (`quellin::snapshot`, what the application does every minute) against
// the tools it runs. On an instant Mac (tests/support/InstantMac.h) every tool answers at once,
// so what a check adds to its tools is all that is left to see: the command runner around
// each tool, reading the outputs, the stored answers, evaluating, building the guide.
//
// The baseline, bench/CheckBaseline.cpp, is a program of its own that starts and reads the
// very same tool runs (same paths, arguments, environment, standard streams), one after the
// other, and does nothing else. The two take turns, run by run, each measuring itself, and
// the figure is the median of the pairs' ratios.
//
//   CheckBenchmark --make EXAMPLE INSTANT_TOOL FOLDER
//       FOLDER/mac: an instant copy of the simulated Mac EXAMPLE;
//       FOLDER/config/com.doravik.check.plist: the owner's stored answers
//   CheckBenchmark [--pairs N] [--warm-up N] [--only first|steady] FOLDER
//       times both kinds of check (or the one named) on FOLDER/mac against their baselines;
//       one JSON object a line per kind
//   CheckBenchmark --script FOLDER
//       prints a POSIX shell script that makes the first check's tool runs on FOLDER/mac and
//       nothing else: the baseline of a whole `doravik-check --print-menu` process

#include "bench/Measurement.h"
#include "bench/Statistics.h"
#include "core/base/Product.h"
#include "core/base/ShellQuote.h"
#include "core/collect/CollectorCaches.h"
#include "core/entry/Snapshot.h"
#include "core/platform/SimulatedSystem.h"
#include "core/settings/PreferenceStore.h"
#include "core/settings/Preferences.h"
#include "tests/support/InstantMac.h"
#include "tests/support/RecordingSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

using namespace quellin;
using bench::median;
using bench::quantile;
using quellin::bench::Sample;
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

bool sameRuns(const std::vector<ToolRun>& a, const std::vector<ToolRun>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const ToolRun& x, const ToolRun& y) {
                          return x.path == y.path && x.arguments == y.arguments &&
                                 x.includeStandardError == y.includeStandardError &&
                                 x.environment == y.environment;
                      });
}

// The baseline program, started once and kept: it is given every kind's tool runs at the
// start and then told, one line at a time, which kind to replay.
class BaselineProgram {
  public:
    BaselineProgram() {
        int toChild[2];
        int fromChild[2];
        if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0) {
            throw std::runtime_error("pipe");
        }
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
        ::posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
        char* argv[] = {const_cast<char*>(CHECK_BASELINE), nullptr};
        const int failed = ::posix_spawn(&m_pid, CHECK_BASELINE, &actions, nullptr, argv, environ);
        ::posix_spawn_file_actions_destroy(&actions);
        ::close(toChild[0]);
        ::close(fromChild[1]);
        m_in = ::fdopen(toChild[1], "w");
        m_out = ::fdopen(fromChild[0], "r");
        if (failed != 0 || m_in == nullptr || m_out == nullptr) {
            throw std::runtime_error(std::string("cannot start ") + CHECK_BASELINE);
        }
    }
    BaselineProgram(const BaselineProgram&) = delete;
    BaselineProgram& operator=(const BaselineProgram&) = delete;
    ~BaselineProgram() {
        std::fclose(m_in); // the end of its input ends it
        std::fclose(m_out);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
    }

    /// Sends one line and gives the line that answers it.
    nlohmann::json ask(const std::string& line) {
        if (std::fputs((line + "\n").c_str(), m_in) < 0 || std::fflush(m_in) != 0) {
            throw std::runtime_error("the baseline program has gone");
        }
        std::string answer;
        for (int c = std::fgetc(m_out); c != '\n'; c = std::fgetc(m_out)) {
            if (c == EOF) {
                throw std::runtime_error("the baseline program has gone");
            }
            answer += static_cast<char>(c);
        }
        return nlohmann::json::parse(answer);
    }

  private:
    pid_t m_pid = 0;
    std::FILE* m_in = nullptr;
    std::FILE* m_out = nullptr;
};

// One kind of check with the tool runs it makes.
struct Kind {
    std::string name;
    std::function<void()> check;
    std::function<std::vector<ToolRun>()> record;
    std::vector<ToolRun> runs;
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
        auto sample = [ours](const std::pair<Sample, Sample>& pair) {
            return ours ? pair.first : pair.second;
        };
        return nlohmann::json{
            {"wallMs", median(figures([&](const auto& pair) { return sample(pair).wall; })) * 1000},
            {"ownCPUMs",
             median(figures([&](const auto& pair) { return sample(pair).ownCPU; })) * 1000},
            {"toolsCPUMs",
             median(figures([&](const auto& pair) { return sample(pair).toolsCPU; })) * 1000},
            {"pageFaults",
             median(figures([&](const auto& pair) { return sample(pair).pageFaults; }))},
        };
    };
    const auto ratios =
        figures([](const auto& pair) { return pair.first.wall / pair.second.wall; });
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
    std::cerr << "instant Mac in " << (folder / "mac").string() << ": " << runs.size()
              << " tool runs\n";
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
               {},
               {}};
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
                {},
                {}};

    std::vector<Kind*> kinds;
    for (Kind* kind : {&first, &steady}) {
        if (only.empty() || only == kind->name) {
            kinds.push_back(kind);
        }
    }
    if (kinds.empty()) {
        throw std::runtime_error("no kind of check is called " + only);
    }
    // The baseline program is given the runs with their paths in the instant Mac, and must
    // read what the check reads.
    nlohmann::json runsByKind = nlohmann::json::object();
    for (Kind* kind : kinds) {
        kind->runs = kind->record();
        auto& runs = runsByKind[kind->name] = nlohmann::json::array();
        for (const auto& run : kind->runs) {
            runs.push_back({{"path", root + run.path},
                            {"arguments", run.arguments},
                            {"includeStandardError", run.includeStandardError},
                            {"environment", run.environment}});
        }
    }
    BaselineProgram baseline;
    const auto answers = baseline.ask(runsByKind.dump());
    for (Kind* kind : kinds) {
        for (std::size_t index = 0; index < kind->runs.size(); ++index) {
            const auto& run = kind->runs[index];
            const auto expected = mac.run(run.path, run.arguments, run.includeStandardError,
                                          run.environment, 10, run.outputLimit);
            if (!expected || answers.at(kind->name).at(index) !=
                                 nlohmann::json{expected->status, expected->output.size(),
                                                bench::digest(expected->output)}) {
                throw std::runtime_error("the baseline reads another answer from " + run.path);
            }
        }
    }

    for (int round = 0; round < warmUp + pairs; ++round) {
        for (Kind* kind : kinds) {
            const auto ours = [&] {
                fresh.emplace(); // outside the timing: a new, empty cache for the first check
                return bench::timed(kind->check);
            };
            const auto replayed = [&] { return baseline.ask(kind->name).get<Sample>(); };
            // Who goes first alternates, so neither always finds the other's leftovers.
            std::pair<Sample, Sample> pair;
            if (round % 2 == 0) {
                pair.first = ours();
                pair.second = replayed();
            } else {
                pair.second = replayed();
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
            throw std::runtime_error("the " + kind->name +
                                     " check changed its tool runs while it was timed");
        }
        std::cout << summary(*kind).dump() << std::endl;
    }
    return 0;
}

// A plain script, as someone would write it to ask the same tools: each run with its
// entries laid over the environment, its input from the null device, its output kept in a
// variable (standard error with it where the check reads it); all outputs printed at the end.
int script(const fs::path& folder) {
    const std::string root = (folder / "mac").string();
    FilePreferenceStore store(preferencesFile(folder).string());
    const Preferences preferences(store);
    CollectorCaches empty;
    RecordingSystem recorder(root);
    snapshot(recorder, preferences, empty, Lang::en, firstCheckAt);
    std::cout << "#!/bin/sh\n";
    for (std::size_t index = 0; index < recorder.runs.size(); ++index) {
        const auto& run = recorder.runs[index];
        std::cout << "out" << index << "=$(";
        for (const auto& [name, value] : run.environment) {
            std::cout << name << "=" << shellQuoted(value) << " ";
        }
        std::cout << shellQuoted(root + run.path);
        for (const auto& argument : run.arguments) {
            std::cout << " " << shellQuoted(argument);
        }
        std::cout << " </dev/null " << (run.includeStandardError ? "2>&1" : "2>/dev/null") << ")\n";
    }
    std::cout << "printf '%s\\n'";
    for (std::size_t index = 0; index < recorder.runs.size(); ++index) {
        std::cout << " \"$out" << index << "\"";
    }
    std::cout << "\n";
    return 0;
}

int usage() {
    std::cerr << "usage: CheckBenchmark --make EXAMPLE INSTANT_TOOL FOLDER\n"
                 "       CheckBenchmark [--pairs N] [--warm-up N] [--only first|steady] FOLDER\n"
                 "       CheckBenchmark --script FOLDER\n";
    return 64;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    try {
        if (arguments.size() == 4 && arguments[0] == "--make") {
            return make(arguments[1], arguments[2], arguments[3]);
        }
        if (arguments.size() == 2 && arguments[0] == "--script") {
            return script(arguments[1]);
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
