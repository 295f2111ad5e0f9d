#pragma once

// The doravik-check program as its users run it: a workspace with a simulated Mac and a
// temporary configuration folder, and the outcome of one run of the real program.

#include "core/platform/CommandRunner.h"
#include "tests/support/FileContents.h"
#include "tests/support/FixtureFile.h"
#include "tests/support/TemporaryFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace quellin::testing {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

class Workspace {
  public:
    Workspace() : m_folder("doravik-cli") {
        fs::create_directories(root());
        writeFile(root() / "platform.json", R"({"userName": "ann"})");
        // A desktop session has its runtime folder; the GUI toolkit asks for it.
        fs::create_directories(runtime());
        fs::permissions(runtime(), fs::perms::owner_all);
    }

    fs::path root() const { return m_folder / "mac"; }
    fs::path config() const { return m_folder / "config"; }
    fs::path runtime() const { return m_folder / "runtime"; }

    /// Replaces the simulated Mac with a copy of one of the examples.
    void useExample(const std::string& name) const {
        fs::remove_all(root());
        fs::copy(fs::path(QUELLIN_SOURCE_DIR) / "examples" / "macs" / name, root(),
                 fs::copy_options::recursive);
    }

    /// Replaces the simulated Mac with a copy of one of the simulated Linux computers.
    void useLinuxExample(const std::string& name) const {
        fs::remove_all(root());
        fs::copy(fs::path(QUELLIN_SOURCE_DIR) / "examples" / "linux" / name, root(),
                 fs::copy_options::recursive);
    }

    /// Stores preferences the way another writer would: a plain XML property list.
    void preferences(const std::string& dictionaryBody) const {
        writeFile(config() / "com.doravik.check.plist",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" +
                      dictionaryBody + "</dict>\n</plist>\n");
    }

    Outcome run(const std::vector<std::string>& arguments, const char* lang = "en_US.UTF-8") const {
        return runWith(arguments, {}, "", lang);
    }

    /// `run` with `overrides` laid over the environment and `redirection` (shell syntax)
    /// applied to the program, which is `program` when given.
    Outcome runWith(const std::vector<std::string>& arguments,
                    const std::map<std::string, std::string>& overrides,
                    const std::string& redirection, const char* lang = "en_US.UTF-8",
                    const std::string& program = DORAVIK_CHECK_PROGRAM) const {
        const auto errors = m_folder / "stderr.txt";
        std::vector<std::string> shell{"-c", "exec \"$0\" \"$@\" 2>\"$CLI_STDERR\" " + redirection,
                                       program};
        shell.insert(shell.end(), arguments.begin(), arguments.end());
        std::map<std::string, std::string> environment{
            {"QUELLIN_SYSTEM_ROOT", root().string()},
            {"XDG_CONFIG_HOME", config().string()},
            {"HOME", m_folder.path().string()},
            {"XDG_RUNTIME_DIR", runtime().string()},
            {"LANG", lang},
            {"LANGUAGE", ""},
            {"LC_ALL", ""},
            {"LC_MESSAGES", ""},
            {"TZ", "UTC"},
            {"CLI_STDERR", errors.string()},
        };
        for (const auto& [name, value] : overrides) {
            environment[name] = value;
        }
        const auto result = quellin::CommandRunner::run("/bin/sh", shell, false, environment, 60);
        Outcome outcome;
        if (result) {
            outcome.status = result->status;
            outcome.out = result->output;
        }
        outcome.err = readFile(errors);
        return outcome;
    }

  private:
    TemporaryFolder m_folder;
};

/// The report of a Mac where nothing can be read, in English.
inline const std::string nothingReadableEn =
    "[fail] Not reachable as it stands (1 problem)\n"
    "\n"
    "-- Reachable right now? --\n"
    "ℹ️ Could not read the sleep setting\n"
    "ℹ️ Could not check the network\n"
    "ℹ️ Tailscale is not installed\n"
    "❌ No way in from outside\n"
    "\n"
    "-- Can you get back in after a restart? --\n"
    "ℹ️ Could not check what happens after a restart\n"
    "ℹ️ Could not read the power-failure setting\n"
    "ℹ️ Could not read the automatic update setting\n"
    "\n"
    "-- Other things that could cut it off --\n"
    "ℹ️ Could not read free disk space\n"
    "\n"
    "Doravik Check 0.10.4 (tried only on macOS 27.2; this Mac runs 0.0)\n";

} // namespace quellin::testing
