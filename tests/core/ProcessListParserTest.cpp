#include "core/parsers/ProcessListParser.h"

#include "core/model/RemoteDesktopHosts.h"
#include "tests/support/FixtureFile.h"

#include <gtest/gtest.h>

using namespace quellin;
using quellin::testing::fixture;

namespace {
using Strings = std::vector<std::string>;
}

TEST(ProcessListParser, TablesHoldExactlyTheirRows) {
    const std::map<std::string, std::string, std::less<>> hosts{
        {"JumpConnect", "Jump Desktop Connect"},
        {"remoting_me2me_host", "Chrome Remote Desktop"},
        {"parsecd", "Parsec"},
        {"RustDesk", "RustDesk"},
        {"AnyDesk", "AnyDesk"},
        {"TeamViewer_Service", "TeamViewer"},
        {"Splashtop Streamer", "Splashtop"},
        {"SRStreamer", "Splashtop"},
        {"Screens Connect", "Screens Connect"},
    };
    EXPECT_EQ(RemoteDesktopHosts::byProcessName(), hosts);
    const std::map<std::string, std::string, std::less<>> login{
        {"Jump Desktop Connect", "Jump Desktop"}};
    EXPECT_EQ(RemoteDesktopHosts::reachingLoginScreen(), login);
}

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
