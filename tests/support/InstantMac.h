#pragma once

// A copy of a simulated Mac whose tools answer at once. Every tool one collection runs is
// replaced by the static stand-in (tests/support/InstantTool.cpp), which prints the answer the
// original gave for the same arguments. A check on it costs what starting the tools costs,
// and nothing of the shell scripts the examples use for tools.

#include "core/collect/Collector.h"
#include "core/entry/Snapshot.h"
#include "tests/support/FileContents.h"
#include "tests/support/RecordingSystem.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace quellin::testing {

/// Where, relative to the instant Mac's root, the stand-in tool at `path` finds its answer
/// to `arguments`: "PATH@A_B" (arguments joined by "_", spaces made "_"), without the
/// leading "/". An argument holding "/" puts the answer in a folder of its own.
inline std::string instantAnswerPath(const std::string& path,
                                     const std::vector<std::string>& arguments) {
    std::string name = path.substr(1) + "@";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        name += (i > 0 ? "_" : "") + arguments[i];
    }
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
}

/// Copies the simulated Mac at `example` to `instant` (which must not exist yet), learns
/// every tool run of one collection on the example (with fresh caches) and gives the copy
/// the same answers from `instantTool`, copied over each tool that ran. Throws
/// std::runtime_error when a tool of the example gives no answer, or when the copy's check
/// (report, guide and identity) differs from the example's. Gives the runs learned, in order.
inline std::vector<ToolRun> makeInstantMac(const std::filesystem::path& example,
                                           const std::filesystem::path& instant,
                                           const std::filesystem::path& instantTool) {
    namespace fs = std::filesystem;
    fs::copy(example, instant, fs::copy_options::recursive);

    RecordingSystem recorder(example.string());
    CollectorCaches learning;
    const auto original = Collector(recorder, learning).snapshot();
    const SimulatedSystem answering(example.string());
    for (const auto& run : recorder.runs) {
        const auto answer = answering.run(run.path, run.arguments, run.includeStandardError,
                                          run.environment, 10, run.outputLimit);
        if (!answer) {
            throw std::runtime_error("no answer from " + run.path + " in " + example.string());
        }
        fs::copy_file(instantTool, instant / run.path.substr(1),
                      fs::copy_options::overwrite_existing);
        const auto answerFile = instant / instantAnswerPath(run.path, run.arguments);
        writeFile(answerFile,
                  (answer->status != 0 ? "#status " + std::to_string(answer->status) + "\n" : "") +
                      answer->output);
    }

    // The same facts must come out of the copy, or a check on it measures another Mac.
    CollectorCaches fresh;
    const SimulatedSystem copy(instant.string());
    const auto copied = Collector(copy, fresh).snapshot();
    const Time now = timeFromUnixSeconds(1'800'000'000);
    const auto expected = snapshot(original.facts, original.identity, Lang::en, now);
    const auto seen = snapshot(copied.facts, copied.identity, Lang::en, now);
    if (seen.report.results != expected.report.results || !(seen.guide == expected.guide) ||
        copied.identity != original.identity) {
        throw std::runtime_error("the instant copy of " + example.string() +
                                 " gives another check");
    }
    return recorder.runs;
}

} // namespace quellin::testing
