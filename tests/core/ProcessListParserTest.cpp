/*
 * Checks how the output of `ps -axo comm` is turned into the names of the remote-desktop apps
 * running in it. Each test runs a table of inputs through ProcessListParser: processName reduces
 * one line to its last path piece, and remoteApps looks for known process names across a whole
 * listing. The tables fix exact, case-sensitive names, one entry per app and sorted order. No test
 * depends on another.
 */
#include "core/parsers/ProcessListParser.h"

#include "tests/support/FixtureFile.h"

#include <gtest/gtest.h>

using namespace quellin;
using quellin::testing::fixture;

namespace {
using Strings = std::vector<std::string>;
}

// A host is known by its executable, not by its bundle: JumpConnect has to give "Jump Desktop
// Connect", and either Splashtop executable alone gives "Splashtop".
TEST(ProcessListParser, EachRemoteDesktopHostIsFoundByItsProcess) {
    struct Case {
        std::string_view process; ///< as `ps -axo comm` lists it
        std::string_view app;
    };
    const std::vector<Case> cases{
        {"/Applications/Jump Desktop Connect.app/Contents/MacOS/JumpConnect",
         "Jump Desktop Connect"},
        {"/Library/PrivilegedHelperTools/ChromeRemoteDesktopHost.app/Contents/MacOS/"
         "remoting_me2me_host",
         "Chrome Remote Desktop"},
        {"/Applications/Parsec.app/Contents/MacOS/parsecd", "Parsec"},
        {"/Applications/RustDesk.app/Contents/MacOS/RustDesk", "RustDesk"},
        {"/Applications/AnyDesk.app/Contents/MacOS/AnyDesk", "AnyDesk"},
        {"/Applications/TeamViewer.app/Contents/MacOS/TeamViewer_Service", "TeamViewer"},
        {"/Applications/Splashtop Streamer.app/Contents/MacOS/Splashtop Streamer", "Splashtop"},
        {"/Applications/Splashtop Streamer.app/Contents/Resources/SRStreamer", "Splashtop"},
        {"/Applications/Screens Connect.app/Contents/MacOS/Screens Connect", "Screens Connect"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.process);
        // The header and two ordinary daemons surround the host, and the whole result is compared,
        // so a false match on one of them fails the test too.
        const std::string output =
            "COMM\n/sbin/launchd\n" + std::string(c.process) + "\n/usr/sbin/sshd\n";
        EXPECT_EQ(ProcessListParser::remoteApps(output), Strings{std::string(c.app)});
    }
}

// Blanks and tabs around the line are dropped but inner spaces stay, so "Splashtop Streamer"
// survives whole. Trailing slashes do not count: "/opt/tool/" gives "tool". A line of slashes
// alone comes back unchanged, and a blank one gives an empty name.
TEST(ProcessListParser, ProcessNameIsTheLastPathPiece) {
    struct Case {
        std::string_view line;
        std::string_view expected;
    };
    const std::vector<Case> cases{
        {"/Applications/Jump Desktop Connect.app/Contents/MacOS/JumpConnect", "JumpConnect"},
        {"  /usr/sbin/sshd\t", "sshd"},
        {"/Applications/Splashtop Streamer.app/Contents/MacOS/Splashtop Streamer",
         "Splashtop Streamer"},
        {"parsecd", "parsecd"},
        {"/opt/tool/", "tool"},
        {"a//b", "b"},
        {"-zsh", "-zsh"},
        {"///", "///"},
        {"   ", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ProcessListParser::processName(c.line), c.expected);
    }
}

TEST(ProcessListParser, RemoteAppsSortedWithoutRepeats) {
    struct Case {
        std::string name;
        std::string output;
        Strings expected;
    };
    // In the CRLF row the carriage return stays part of the name, so that line is no longer
    // "AnyDesk" and matches nothing. The sorting row lists TeamViewer, AnyDesk, Parsec and expects
    // them in alphabetical order.
    const std::vector<Case> cases{
        {"captured list with Jump and both Splashtop processes",
         fixture("ps-axo-comm-remote.txt"),
         {"Jump Desktop Connect", "Splashtop"}},
        {"captured list without remote-desktop hosts", fixture("ps-axo-comm-plain.txt"), {}},
        {"header and full path",
         "COMM\n/Applications/Jump Desktop Connect.app/Contents/MacOS/JumpConnect\n",
         {"Jump Desktop Connect"}},
        {"two Splashtop names give one entry",
         "SRStreamer\n/Applications/Splashtop Streamer.app/Contents/MacOS/Splashtop Streamer\n",
         {"Splashtop"}},
        {"sorted by name",
         "/Applications/TeamViewer.app/Contents/MacOS/TeamViewer_Service\n/Applications/"
         "AnyDesk.app/Contents/"
         "MacOS/AnyDesk\n/Applications/Parsec.app/Contents/MacOS/parsecd\n",
         {"AnyDesk", "Parsec", "TeamViewer"}},
        {"same process twice",
         "RustDesk\n/Applications/RustDesk.app/Contents/MacOS/RustDesk\n",
         {"RustDesk"}},
        {"names are case-sensitive", "/Applications/anydesk\nPARSECD\n", {}},
        {"only the last piece counts", "/Applications/AnyDesk/Updater\n", {}},
        {"tail of a name is not the name", "/usr/local/bin/myparsecd\n", {}},
        {"CRLF", "AnyDesk\r\n", {}},
        {"empty", "", {}},
        {"garbage", "\x01\x02///\n\n\t\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ProcessListParser::remoteApps(c.output), c.expected);
    }
}
