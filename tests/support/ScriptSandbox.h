#pragma once

// Runs a generated zsh script for real, with every system tool it names replaced by a
// small fake that records its arguments and answers as the test arranged (grep stays the
// real one). The script runs in a clean environment, with a PATH holding only the fakes,
// under a time limit, so a broken script cannot hang the suite.

#include "core/base/Lang.h"
#include "core/base/ShellQuote.h"
#include "tests/support/FileContents.h"
#include "tests/support/TemporaryFolder.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace quellin::testing {

/// The pieces between line breaks, empty ones kept: "a\n\nb\n" gives "a", "", "b", "".
inline std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        const auto end = text.find('\n', start);
        if (end == std::string_view::npos) {
            pieces.emplace_back(text.substr(start));
            return pieces;
        }
        pieces.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
}

/// The lines a program printed: like splitLines, without the empty piece after the final
/// line break.
inline std::vector<std::string> printedLines(std::string_view output) {
    auto pieces = splitLines(output);
    if (!pieces.empty() && pieces.back().empty()) {
        pieces.pop_back();
    }
    return pieces;
}

/// What the backup guard prints while it stops a backup.
struct GuardMessages {
    std::string backingUp;
    std::string waiting;
    std::string stopped;
};

inline GuardMessages guardMessages(Lang lang) {
    if (lang == Lang::ja) {
        return {"Time Machine がバックアップ中です。途中で再起動すると、次の起動で Mac "
                "が固まることがあるため、先にバックアップを止めます。",
                "止まるのを待っています（最長 3 分）…", "バックアップを止めました。"};
    }
    return {"Time Machine is backing up. A restart in the middle of a backup can leave the Mac "
            "frozen on its way back up, so the backup is stopped first.",
            "Waiting for it to stop (up to 3 minutes)…", "The backup has stopped."};
}

struct ProcessRun {
    int exitStatus = -1; ///< 124 when the time limit ended it
    std::string output;
    std::string errors;
};

struct ScriptRun {
    int exitStatus = -1;
    std::vector<std::string> output; ///< standard output, line by line
    std::string errors;
    std::vector<std::string> calls; ///< one per fake tool run: its name and arguments

    /// The recorded calls of one tool, e.g. "sleep 2" for `tool` "sleep".
    std::vector<std::string> callsOf(std::string_view tool) const {
        std::vector<std::string> found;
        const std::string prefix = std::string(tool) + " ";
        std::copy_if(
            calls.begin(), calls.end(), std::back_inserter(found),
            [&](const std::string& call) { return call == tool || call.rfind(prefix, 0) == 0; });
        return found;
    }
};

class ScriptSandbox {
  public:
    /// The answer of `date +%s` inside the sandbox.
    static constexpr std::string_view now = "1765432100";
    /// $USER inside the sandbox.
    static constexpr std::string_view user = "ann";

    ScriptSandbox() : m_root("quellin-script") { std::filesystem::create_directory(fakes()); }

    /// `tmutil status` reports a running backup on its first `statusCalls` calls, then an
    /// idle one. Zero (the default) means no backup at all.
    void backupRunsFor(int statusCalls) { m_tmutilStatus = std::to_string(statusCalls); }
    /// `tmutil status` reports a running backup on every call.
    void backupNeverStops() { m_tmutilStatus = "forever"; }
    /// `tmutil` prints nothing and fails, as when it is missing or refuses.
    void tmutilFails() { m_tmutilStatus = "fail"; }
    /// The exit status of `fdesetup` (0, success, by default).
    void fdesetupExitsWith(int status) { m_fdesetupStatus = status; }

    /// `script` with every system tool path replaced by its fake.
    std::string rewritten(std::string_view script) const {
        std::string result;
        std::size_t at = 0;
        while (at < script.size()) {
            const auto tool = std::find_if(tools().begin(), tools().end(), [&](const auto& t) {
                return script.substr(at, t.first.size()) == t.first;
            });
            if (tool != tools().end()) {
                result += (fakes() / tool->second).string();
                at += tool->first.size();
            } else {
                result += script[at++];
            }
        }
        // A system path left over would run the real tool: refuse to run such a script.
        std::string rest = result;
        for (auto found = rest.find(fakes().string()); found != std::string::npos;
             found = rest.find(fakes().string())) {
            rest.erase(found, fakes().string().size());
        }
        const auto afterShebang = rest.find('\n');
        if (rest.find("/bin/", afterShebang == std::string::npos ? 0 : afterShebang) !=
            std::string::npos) {
            ADD_FAILURE() << "the script names a tool without a fake:\n" << script;
        }
        return result;
    }

    /// Runs `script` (after rewriting) with zsh and reports what happened.
    ScriptRun run(std::string_view script) const {
        writeFakes();
        const auto path = m_root / "script.command";
        writeFile(path, rewritten(script));
        const auto process = runZsh({"-f", path.string()});
        ScriptRun run;
        run.exitStatus = process.exitStatus;
        run.output = printedLines(process.output);
        run.errors = process.errors;
        // The fakes' folder is left out so that calls read as the script wrote them.
        for (auto line : printedLines(readFile(log()))) {
            const std::string folder = fakes().string() + "/";
            for (auto found = line.find(folder); found != std::string::npos;
                 found = line.find(folder)) {
                line.erase(found, folder.size());
            }
            run.calls.push_back(line);
        }
        return run;
    }

    /// Runs zsh with `arguments` in the clean environment, standard input empty.
    ProcessRun runZsh(const std::vector<std::string>& arguments) const {
        std::vector<std::string> argv{"/usr/bin/timeout", "-k", "5", "60", "/usr/bin/zsh"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        const std::vector<std::string> env{
            "PATH=" + fakes().string(),
            "HOME=" + m_root.path().string(),
            "USER=" + std::string(user),
            "LANG=C.UTF-8",
        };
        std::vector<char*> argvPointers;
        for (const auto& a : argv) {
            argvPointers.push_back(const_cast<char*>(a.c_str()));
        }
        argvPointers.push_back(nullptr);
        std::vector<char*> envPointers;
        for (const auto& e : env) {
            envPointers.push_back(const_cast<char*>(e.c_str()));
        }
        envPointers.push_back(nullptr);

        const auto outPath = m_root / "stdout";
        const auto errPath = m_root / "stderr";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, argvPointers[0], &actions, nullptr,
                                        argvPointers.data(), envPointers.data());
        posix_spawn_file_actions_destroy(&actions);
        ProcessRun result;
        if (spawned != 0) {
            ADD_FAILURE() << "cannot start zsh: " << spawned;
            return result;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        result.output = readFile(outPath);
        result.errors = readFile(errPath);
        EXPECT_NE(result.exitStatus, 124) << "zsh ran past its time limit";
        return result;
    }

  private:
    static const std::vector<std::pair<std::string, std::string>>& tools() {
        static const std::vector<std::pair<std::string, std::string>> paths{
            {"/usr/bin/tmutil", "tmutil"},
            {"/usr/bin/grep", "grep"},
            {"/bin/sleep", "sleep"},
            {"/usr/bin/sudo", "sudo"},
            {"/usr/bin/fdesetup", "fdesetup"},
            {"/usr/bin/defaults", "defaults"},
            {"/bin/date", "date"},
        };
        return paths;
    }

    std::filesystem::path fakes() const { return m_root / "fakes"; }
    std::filesystem::path log() const { return m_root / "calls.log"; }

    // A fake: records "name arguments" in the log, then `body` (plain sh builtins only, as
    // PATH holds nothing but the fakes).
    void writeFake(const std::string& name, const std::string& body) const {
        writeScript(fakes() / name,
                    "#!/bin/sh\nprintf '%s\\n' \"" + name + "${*:+ $*}\" >> " +
                        shellQuoted(log().string()) + "\n" + body,
                    std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                        std::filesystem::perms::group_exec);
    }

    void writeFakes() const {
        writeFile(log(), "");
        const auto counter = m_root / "tmutil-running";
        writeFile(counter, m_tmutilStatus + "\n");
        const std::string counterFile = shellQuoted(counter.string());
        // "status" answers from the counter: running while it is above zero (or "forever").
        std::string tmutil = R"(case "$1" in status) ;; *) exit 0 ;; esac
read -r left < COUNTER
[ "$left" = fail ] && exit 1
if [ "$left" = forever ] || [ "$left" -gt 0 ]; then
  [ "$left" = forever ] || echo $((left - 1)) > COUNTER
  printf 'Backup session status:\n{\n    BackupPhase = Copying;\n    Running = 1;\n    Stopping = 0;\n}\n'
else
  printf 'Backup session status:\n{\n    Running = 0;\n}\n'
fi
)";
        for (auto at = tmutil.find("COUNTER"); at != std::string::npos;
             at = tmutil.find("COUNTER", at)) {
            tmutil.replace(at, 7, counterFile);
            at += counterFile.size();
        }
        writeFake("tmutil", tmutil);
        // The real grep does the search; it is asked often, so it is linked, not wrapped.
        std::filesystem::remove(fakes() / "grep");
        std::filesystem::create_symlink(std::filesystem::exists("/usr/bin/grep") ? "/usr/bin/grep"
                                                                                 : "/bin/grep",
                                        fakes() / "grep");
        writeFake("sleep", "exit 0\n");
        writeFake("sudo", "exec \"$@\"\n");
        writeFake("fdesetup", "exit " + std::to_string(m_fdesetupStatus) + "\n");
        writeFake("defaults", "exit 0\n");
        writeFake("date", "[ \"$1\" = +%s ] && echo " + std::string(now) + "\n");
        writeFake("clear", "exit 0\n");
    }

    TemporaryFolder m_root;
    std::string m_tmutilStatus = "0";
    int m_fdesetupStatus = 0;
};

} // namespace quellin::testing
