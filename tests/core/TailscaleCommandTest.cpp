/*
 * Table-driven checks of how TailscaleCommand turns the output of two system commands into a
 * TailscaleState. A VPN list becomes a Link and a process list becomes a yes or no on whether
 * Tailscale runs. Two overloads of `state` then combine a process list with either a Link or a
 * status read by TailscaleParser. The Link overload may return nothing, which leaves the state
 * open, while the status overload gives a state in every row. Rows use EXPECT and a trace with
 * their name, so one failing row doesn't hide the others.
 */
#include "core/parsers/TailscaleCommand.h"

#include "tests/support/FixtureFile.h"

#include <gtest/gtest.h>

using namespace quellin;
using quellin::testing::fixture;
using Link = TailscaleCommand::Link;

TEST(TailscaleCommand, LinkFromTheVPNList) {
    // `output` owns its text because several rows join lines with `+`. A string_view would point
    // into a temporary that is gone before the loop runs.
    struct Case {
        std::string name;
        std::string output;
        Link expected;
    };
    const std::string connecting = "* (Connecting)     3C1D5C6E-8E1B-4F5A-9A2B-1C2D3E4F5A6B VPN "
                                   "(io.tailscale.ipn.macsys) Tailscale [VPN/Tailscale]\n";
    const std::string connected = "* (Connected)      3C1D5C6E-8E1B-4F5A-9A2B-1C2D3E4F5A6B VPN "
                                  "(io.tailscale.ipn.macsys) Tailscale [VPN/Tailscale]\n";
    // This line carries the `macos` identifier and the two above carry `macsys`, so the lookup has
    // to accept both.
    const std::string disconnected = "* (Disconnected)   3C1D5C6E-8E1B-4F5A-9A2B-1C2D3E4F5A6B VPN "
                                     "(io.tailscale.ipn.macos) Tailscale [VPN/Tailscale]\n";
    // A connected Tailscale line wins wherever it stands; failing that, the first Tailscale line
    // decides. So Disconnected followed by Invalid is `disconnected`, but Invalid followed by
    // Disconnected is `unknown`. A line without a complete pair of parentheses is passed over,
    // while an empty pair still counts as a word that isn't known. The rows on missing parentheses
    // also leave the identifier bare, since its own pair would otherwise be found on the line.
    const std::vector<Case> cases{
        {"captured connected", fixture("scutil-nc-list-connected.txt"), Link::connected},
        {"captured disconnected", fixture("scutil-nc-list-disconnected.txt"), Link::disconnected},
        {"captured other VPN only", fixture("scutil-nc-list-other-vpn.txt"), Link::none},
        {"empty", "", Link::none},
        {"connecting then connected", connecting + connected, Link::connected},
        {"connected then connecting", connected + connecting, Link::connected},
        {"connecting", connecting, Link::changing},
        {"disconnecting", "* (Disconnecting) X VPN (io.tailscale.ipn.macsys) Tailscale\n",
         Link::changing},
        {"disconnected then invalid",
         disconnected + "* (Invalid) Y VPN (io.tailscale.ipn.macsys) Tailscale\n",
         Link::disconnected},
        {"invalid then disconnected",
         "* (Invalid) Y VPN (io.tailscale.ipn.macsys) Tailscale\n" + disconnected, Link::unknown},
        {"unknown word", "  (Reasserting) X VPN (io.tailscale.ipn.macsys) Tailscale\n",
         Link::unknown},
        {"word compared exactly", "* (connected) X VPN (io.tailscale.ipn.macsys) Tailscale\n",
         Link::unknown},
        {"no parentheses", "* Connected X VPN io.tailscale.ipn.macsys Tailscale\n", Link::none},
        {"no closing parenthesis", "* (Connected X VPN io.tailscale.ipn.macsys Tailscale\n",
         Link::none},
        {"empty word", "* () X VPN io.tailscale.ipn.macsys Tailscale\n", Link::unknown},
        {"other VPN connected does not count",
         "* (Connected) A VPN (com.wireguard.macos) Office\n" + disconnected, Link::disconnected},
        {"CRLF", "* (Connected) X VPN (io.tailscale.ipn.macsys) Tailscale\r\n", Link::connected},
        {"garbage", "\x01io.tailscale.ipn.\x02", Link::none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TailscaleCommand::link(c.output), c.expected);
    }
}

TEST(TailscaleCommand, IsRunningLooksForTheFourProcessNames) {
    struct Case {
        std::string name;
        std::string processes;
        bool expected;
    };
    // What must match is the last path component, whole and in exact case. `Tailscale` at the end
    // of a path counts, but `Tailscale.app` as a folder above `Updater` doesn't, nor does the
    // lower-case tool `tailscale`. A carriage return stays part of the name, so `tailscaled\r` is
    // no match, although the VPN list above tolerates CRLF.
    const std::vector<Case> cases{
        {"captured list with the app and extension", fixture("ps-axo-comm-remote.txt"), true},
        {"captured list without Tailscale", fixture("ps-axo-comm-plain.txt"), false},
        {"network extension",
         "/Library/SystemExtensions/4E1A7C2B-91D3-4C55-8F0E-3B6A2D9C1F47/"
         "io.tailscale.ipn.macsys.network-extension.systemextension/Contents/MacOS/"
         "io.tailscale.ipn.macsys.network-extension\n",
         true},
        {"App Store extension",
         "/Applications/Tailscale.app/Contents/PlugIns/IPNExtension.appex/Contents/MacOS/"
         "IPNExtension\n",
         true},
        {"daemon", "  /opt/homebrew/bin/tailscaled\n", true},
        {"bare app name", "Tailscale\n", true},
        {"command line tool is not the app", "/opt/homebrew/bin/tailscale\n", false},
        {"names are case-sensitive", "TAILSCALED\n", false},
        {"only a folder named so", "/Applications/Tailscale.app/Contents/MacOS/Updater\n", false},
        {"empty", "", false},
        {"CRLF", "tailscaled\r\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TailscaleCommand::isRunning(c.processes), c.expected);
    }
}

TEST(TailscaleCommand, StateFromTheLink) {
    const std::string_view running = "/usr/sbin/sshd\n/opt/homebrew/bin/tailscaled\n";
    const std::string_view idle = "/usr/sbin/sshd\n";
    struct Case {
        const char* name;
        Link link;
        // `nullopt` means that there is no process list at all. An empty text is a list in which
        // nothing runs, and the rows for a disconnected link tell the two apart.
        std::optional<std::string_view> processes;
        std::optional<TailscaleState> expected;
    };
    // The process list changes the outcome only for a disconnected link: without Tailscale in it
    // the state is `notRunning`, while a match or a missing list gives "Stopped". `connected` and
    // `none` yield no state, because the link can't settle it alone.
    const std::vector<Case> cases{
        {"changing", Link::changing, idle, TailscaleState::running("Starting", false)},
        {"changing, no list", Link::changing, std::nullopt,
         TailscaleState::running("Starting", false)},
        {"disconnected, no list", Link::disconnected, std::nullopt,
         TailscaleState::running("Stopped", false)},
        {"disconnected, running", Link::disconnected, running,
         TailscaleState::running("Stopped", false)},
        {"disconnected, nothing runs", Link::disconnected, idle, TailscaleState::notRunning()},
        {"disconnected, empty list", Link::disconnected, "", TailscaleState::notRunning()},
        {"unknown", Link::unknown, running, TailscaleState::unreadable()},
        {"connected", Link::connected, running, std::nullopt},
        {"none", Link::none, idle, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TailscaleCommand::state(c.link, c.processes), c.expected);
    }
}

TEST(TailscaleCommand, StateFromTheStatus) {
    const std::string_view running = "/Applications/Tailscale.app/Contents/MacOS/Tailscale\n";
    const std::string_view idle = "/usr/sbin/sshd\n";
    const auto readable =
        TailscaleParser::read(R"({"BackendState":"NeedsLogin","Self":{"Online":false}})");
    const auto noBackend = TailscaleParser::read(R"({"Self":{"Online":true}})");
    ASSERT_TRUE(readable);
    // An empty optional here would turn the "status without state" rows into copies of the "no
    // status" rows, and they would pass without testing anything of their own.
    ASSERT_TRUE(noBackend);
    struct Case {
        const char* name;
        std::optional<TailscaleStatus> status;
        std::optional<std::string_view> processes;
        TailscaleState expected;
    };
    // A status with a backend state wins even over a list in which nothing runs. A status without
    // one counts like no status: then only a list that lacks Tailscale proves `notRunning`, and a
    // match or a missing list leaves the state `unreadable`.
    const std::vector<Case> cases{
        {"status read", readable, idle, TailscaleState::running("NeedsLogin", false)},
        {"status read, no list", readable, std::nullopt,
         TailscaleState::running("NeedsLogin", false)},
        {"neither", std::nullopt, std::nullopt, TailscaleState::unreadable()},
        {"no status, running", std::nullopt, running, TailscaleState::unreadable()},
        {"no status, nothing runs", std::nullopt, idle, TailscaleState::notRunning()},
        {"status without state, running", noBackend, running, TailscaleState::unreadable()},
        {"status without state, nothing runs", noBackend, idle, TailscaleState::notRunning()},
        {"status without state, no list", noBackend, std::nullopt, TailscaleState::unreadable()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TailscaleCommand::state(c.status, c.processes), c.expected);
    }
}
