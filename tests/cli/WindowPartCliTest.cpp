// doravik-check in its two parts: the command, which runs the text flags without the GUI
// toolkit, and the window program it hands the application and the pictures over to.

#include "tests/cli/CliWorkspace.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <sstream>

using namespace quellin::testing;

namespace {

// The build passes in the full path of the window program. Its bare file name is used both to
// place a stand-alone copy or link under a prefix and to spell out the expected message.
const std::string windowProgramName = fs::path(DORAVIK_CHECK_WINDOW_PROGRAM).filename().string();

// Every line the dynamic loader wrote about the objects it loaded into the processes of one
// run (LD_DEBUG=libs, one file a process under `folder`).
std::vector<std::string> loaderLines(const fs::path& folder) {
    std::vector<std::string> lines;
    // The files come in no fixed order, so lines of different processes may be joined either way
    // round. Callers should search the result and not rely on positions.
    for (const auto& file : fs::directory_iterator(folder)) {
        std::istringstream text(readFile(file.path()));
        for (std::string line; std::getline(text, line);) {
            lines.push_back(line);
        }
    }
    return lines;
}

bool mentionsTheToolkit(const std::string& line) {
    // The second pattern catches what is loaded from a qt6 folder under a file name without libQt
    // in it, as a plugin can be.
    return line.find("libQt") != std::string::npos || line.find("/qt6/") != std::string::npos;
}

// A copy of the command in PREFIX/bin, as installed, without its window program.
fs::path installedCommand(const fs::path& prefix) {
    const auto command = prefix / "bin" / "doravik-check";
    fs::create_directories(command.parent_path());
    // copy_file throws if the target exists, so call this once for a given prefix.
    fs::copy_file(DORAVIK_CHECK_PROGRAM, command);
    return command;
}

} // namespace

TEST(DoravikCheckCli, TextFlagsLoadNoLibraryOfTheToolkit) {
    // Since the application joined the executable, every text flag loaded Qt's libraries first.
    Workspace workspace;
    workspace.useExample("mac-mini-ready");
    for (const auto& flag : {"--version", "--print-json"}) {
        SCOPED_TRACE(flag);
        // A folder per flag ("loader--version", "loader--print-json") keeps the trace of the first
        // run from answering for the second.
        const auto traces = workspace.root().parent_path() / (std::string("loader") + flag);
        fs::create_directories(traces);
        // With LD_DEBUG_OUTPUT the loader writes to files named "ld." plus the process id. Without
        // it the trace would go to standard error and break the check that err is empty.
        const auto outcome = workspace.runWith(
            {flag}, {{"LD_DEBUG", "libs"}, {"LD_DEBUG_OUTPUT", (traces / "ld").string()}}, "");
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.err, "");
        // The flag is a char pointer, so one side is made a std::string to compare the text and
        // not the addresses.
        EXPECT_TRUE(
            outcome.out.starts_with(flag == std::string("--version") ? "Doravik Check " : "{\n"))
            << outcome.out;

        const auto lines = loaderLines(traces);
        const auto has = [&](const std::string& part) {
            return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
                return line.find(part) != std::string::npos;
            });
        };
        // The record is there and covers the program: it loaded the C library.
        EXPECT_TRUE(has(std::string("initialize program: ") + DORAVIK_CHECK_PROGRAM));
        EXPECT_TRUE(has("libc.so.6"));
        std::vector<std::string> toolkit;
        std::copy_if(lines.begin(), lines.end(), std::back_inserter(toolkit), mentionsTheToolkit);
        // The message is built only when the expectation fails, so front() is not called on an
        // empty vector.
        EXPECT_TRUE(toolkit.empty()) << toolkit.size() << " lines, the first: " << toolkit.front();
    }
}

TEST(DoravikCheckCli, TheInstalledCommandFindsTheWindowProgramInThePackagesFolder) {
    Workspace workspace;
    const auto prefix = workspace.root().parent_path() / "usr";
    const auto command = installedCommand(prefix);
    const auto privateFolder = prefix / "lib" / "doravik-check";
    fs::create_directories(privateFolder);
    // Nothing is put beside the command in PREFIX/bin, so a picture can come out only if the lib
    // folder is searched.
    fs::create_symlink(DORAVIK_CHECK_WINDOW_PROGRAM, privateFolder / windowProgramName);

    const auto image = workspace.root().parent_path() / "pulse.png";
    const auto pulse = workspace.runWith({"--snapshot-pulse", image.string()}, {}, "",
                                         "en_US.UTF-8", command.string());
    EXPECT_EQ(pulse.err, "");
    EXPECT_EQ(pulse.status, 0);
    // These eight bytes are the PNG signature; an empty file or plain text would not pass.
    EXPECT_TRUE(readFile(image).starts_with("\x89PNG\r\n\x1a\n"));

    const auto place =
        workspace.runWith({"--print-place"}, {}, "", "en_US.UTF-8", command.string());
    EXPECT_EQ(place.out, "applications\n");
}

TEST(DoravikCheckCli, AMissingOrBrokenWindowProgramIsReportedByStatus) {
    Workspace workspace;
    const auto prefix = workspace.root().parent_path() / "usr";
    const auto command = installedCommand(prefix);
    const auto besideCommand = prefix / "bin" / windowProgramName;
    const auto image = workspace.root().parent_path() / "pulse.png";
    struct Case {
        const char* name;
        std::optional<std::string> content; // of the window program beside the command
        fs::perms mode;
        int status;
        std::string err;
    };
    // The statuses follow the shell's convention: 127 for a program that is not found, 126 for one
    // that is found but cannot be started. The second case is a valid script without the execute
    // bit, so permission is its sole problem. The third has every owner bit but neither a #! line
    // nor a program format, and must be reported, not run as shell text.
    const std::vector<Case> cases{
        {"none", std::nullopt, fs::perms::none, 127,
         "doravik-check: the window part " + windowProgramName + " is missing (looked in " +
             (prefix / "lib" / "doravik-check").string() + " and " + (prefix / "bin").string() +
             "); without it only the text flags work (see --help)\n"},
        {"one that may not be run", "#!/bin/sh\nexit 0\n", fs::perms::owner_read, 126,
         "doravik-check: cannot start the window part " + besideCommand.string() +
             ": Permission denied\n"},
        {"one that is no program", "a damaged file\n", fs::perms::owner_all, 126,
         "doravik-check: cannot start the window part " + besideCommand.string() +
             ": Exec format error\n"},
    };
    for (const auto& c : cases) {
        // Clears what the previous case left; a missing file is no error for remove, so the first
        // case passes here too.
        fs::remove(besideCommand);
        if (c.content) {
            writeScript(besideCommand, *c.content, c.mode);
        }
        // The type named on the first element fixes it for the others. The empty list is a start
        // without arguments, which has to report the same failure as the flags.
        for (const auto& arguments : {std::vector<std::string>{"--snapshot-pulse", image.string()},
                                      {"--snapshot-guide", image.string(), "--sample", "ready"},
                                      {"--show-pulse", "1"},
                                      {},
                                      {"doravikcheck://guide"}}) {
            // front() on an empty vector is undefined, hence the test for the bare start.
            SCOPED_TRACE(std::string(c.name) + ": " +
                         (arguments.empty() ? "the application" : arguments.front()));
            const auto outcome =
                workspace.runWith(arguments, {}, "", "en_US.UTF-8", command.string());
            EXPECT_EQ(outcome.out, "");
            EXPECT_EQ(outcome.err, c.err);
            EXPECT_EQ(outcome.status, c.status);
        }
        // The text flags need nothing of it.
        const auto version =
            workspace.runWith({"--version"}, {}, "", "en_US.UTF-8", command.string());
        EXPECT_EQ(version.out, "Doravik Check 0.10.4\n");
        EXPECT_EQ(version.status, 0);
    }
    // Checked after all cases: no failed snapshot may leave a picture behind, not even an empty
    // one.
    EXPECT_FALSE(fs::exists(image));
}
