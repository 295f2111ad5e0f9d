// The doravik-check program as its users run it: real process, simulated Macs, a
// temporary configuration folder, a fixed time zone, exact standard output, standard error
// and exit status.

#include "core/base/Product.h"
#include "core/model/MenuModel.h"
#include "tests/cli/CliWorkspace.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <sys/stat.h>
#include <unistd.h>

using namespace quellin::testing;

namespace {

// The Mac mini example with its own Tailscale key set never to expire, so the report does
// not change with today's date.
void useSteadyMacMini(const Workspace& workspace) {
    // The example has to be in place first, because the steps below read its Tailscale script and
    // write it back changed.
    workspace.useExample("mac-mini-ready");
    const auto tailscale = workspace.root() / "Applications/Tailscale.app/Contents/MacOS/Tailscale";
    auto script = readFile(tailscale);
    // The pattern takes the comma before "KeyExpiry" along with the line, so the entry above it
    // ends the object and the JSON stays valid. It relies on the example's exact indentation and
    // on KeyExpiry being the last entry of its object; where it does not match, the script is
    // written back unchanged.
    script =
        std::regex_replace(script, std::regex(R"(,\n    "KeyExpiry": "[^"]*"\n  \},)"), "\n  },");
    writeFile(tailscale, script);
    // Sets the whole mode, whatever writeFile left, so the owner can execute the script.
    fs::permissions(tailscale,
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
}

// Seven facts that could not be read appear as ℹ️ and do not count as problems. The one ❌, the
// missing way in, gives the count of 1 in the first line.
const std::string nothingReadableJa =
    "[fail] このままでは外から届きません（1件）\n"
    "\n"
    "-- いま外から届くか --\n"
    "ℹ️ スリープ設定を読めなかった\n"
    "ℹ️ ネットの状態を確かめられなかった\n"
    "ℹ️ Tailscale は入っていない\n"
    "❌ 外から操作する入口がない\n"
    "\n"
    "-- 再起動のあと戻れるか --\n"
    "ℹ️ 再起動後の動きを確かめられなかった\n"
    "ℹ️ 停電後の起動設定を読めなかった\n"
    "ℹ️ 自動アップデートの設定を読めなかった\n"
    "\n"
    "-- そのほか、留守中に切れる原因 --\n"
    "ℹ️ 空き容量を読めなかった\n"
    "\n"
    "Doravik Check 0.10.4（確かめたのは macOS 27.2 だけ。この Mac は 0.0）\n";

// A template for macMini(), not output as it stands: REBOOT and KEY mark where the menu varies
// with the stored answers. Each marker has no newline of its own, because macMini() adds one with
// the line it puts in. The first occurrence of a marker is the one replaced, so no earlier text
// may contain that word.
const std::string macMiniEn = "[ok] No problems found\n"
                              "\n"
                              "-- Reachable right now? --\n"
                              "✅ Never sleeps\n"
                              "✅ Connected to the network\n"
                              "✅ Tailscale is connected\n"
                              "✅ There is a way in from outside\n"
                              "\n"
                              "-- Can you get back in after a restart? --\n"
                              "REBOOT"
                              "    ✅ Remote Login (SSH) is on\n"
                              "    ✅ Connected by Ethernet\n"
                              "    ✅ Something relays your home network\n"
                              "KEY"
                              "✅ Starts up again after a power cut\n"
                              "✅ macOS does not update by itself\n"
                              "\n"
                              "-- Other things that could cut it off --\n"
                              "✅ Tailscale key never expires\n"
                              "✅ 412 GB of disk space free\n"
                              "\n"
                              "Doravik Check 0.10.4 (tried on macOS 27.2)\n";

// Builds the whole expected English menu from the template. With an empty `key` the KEY marker
// goes without leaving a blank line, so the relay step is followed directly by "Starts up again
// after a power cut".
std::string macMini(const std::string& verdict, const std::string& reboot,
                    const std::string& key = "") {
    // The verdict serves as a regex replacement format, so a `$` in it would be read as a
    // reference instead of plain text.
    auto text = std::regex_replace(macMiniEn, std::regex(R"(^\[ok\] No problems found)"), verdict);
    // The 6 here and the 3 below are the lengths of the markers. If a marker were dropped from the
    // template, find would return npos and replace would throw std::out_of_range instead of
    // yielding a wrong text.
    text.replace(text.find("REBOOT"), 6, reboot + "\n");
    text.replace(text.find("KEY"), 3, key.empty() ? "" : key + "\n");
    return text;
}

} // namespace

TEST(DoravikCheckCli, PrintMenuOnAMacWhereNothingCanBeRead) {
    Workspace workspace;
    // Only the first entry names std::pair; the bare braces of the second are converted to the
    // type deduced from it.
    for (const auto& [lang, expected] :
         {std::pair{"en_US.UTF-8", nothingReadableEn}, {"ja_JP.UTF-8", nothingReadableJa}}) {
        SCOPED_TRACE(lang);
        const auto outcome = workspace.run({"--print-menu"}, lang);
        EXPECT_EQ(outcome.out, expected);
        EXPECT_EQ(outcome.err, "");
        // Status 0 goes with a [fail] verdict: it says that the menu was printed, not that the Mac
        // is fine.
        EXPECT_EQ(outcome.status, 0);
    }
}

TEST(DoravikCheckCli, PrintMenuShowsTheStoredAnswers) {
    Workspace workspace;
    useSteadyMacMini(workspace);
    const std::string ready = "ℹ️ Everything is in place. Try it once at home";
    const std::string keyLeft = "ℹ️ Key left: the next restart passes the locked screen";
    // `stored` is a fragment of preference entries, and `expected` is the complete menu, so a
    // stored answer that changed some unrelated line would fail its case too.
    struct Case {
        const char* name;
        std::string stored;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"nothing stored", "", macMini("[ok] No problems found", ready)},
        {"garbage reads as nothing stored",
         "<key>rehearsedAt</key><string>yesterday</string>\n<key>keyDepositedAt</"
         "key><string>1796800000</string>\n",
         macMini("[ok] No problems found", ready)},
        {"rehearsed with the card at the current address",
         "<key>cardAddress</key><string>192.168.1.20</string>\n<key>rehearsedAt</"
         "key><date>2026-12-10T12:00:00Z</date>\n",
         macMini("[ok] No problems found",
                 "✅ You can unlock it from outside after a restart (tried 2026-12-10)")},
        {"a card with an old address beats the rehearsal",
         "<key>cardAddress</key><string>192.168.1.19</string>\n<key>rehearsedAt</"
         "key><date>2026-12-10T12:00:00Z</date>\n",
         macMini("[warn] Reachable now. 1 thing could cut it off while you are away",
                 "⚠️ The card you kept has an old address")},
        {"that warning accepted, unknown names ignored",
         "<key>cardAddress</key><string>192.168.1.19</string>\n"
         "<key>acceptedWarnings</key><array><string>bogus</string><string>rebootLogin</string></"
         "array>\n",
         macMini("[ok] No problems found", "➖ The card you kept has an old address (accepted)")},
        {"a key left after the last boot",
         "<key>keyDepositedAt</key><integer>1796800000</integer>\n",
         macMini("[ok] No problems found", ready, keyLeft)},
        {"a key left before the last boot",
         "<key>keyDepositedAt</key><integer>1796700000</integer>\n",
         macMini("[ok] No problems found", ready)},
        {"a zero key time", "<key>keyDepositedAt</key><integer>0</integer>\n",
         macMini("[ok] No problems found", ready)},
        {"a negative key time", "<key>keyDepositedAt</key><integer>-1796800000</integer>\n",
         macMini("[ok] No problems found", ready)},
        {"a rehearsal date the file cannot hold reads as none",
         "<key>cardAddress</key><string>192.168.1.20</string>\n<key>rehearsedAt</"
         "key><date>9999-12-31T00:00:00Z</date>\n",
         macMini("[ok] No problems found", ready)},
    };
    // The cases share one workspace, so the table holds only if each preferences() call replaces
    // what the case before stored. A leftover .19 card, for example, would turn the later "ready"
    // lines into warnings.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        workspace.preferences(c.stored);
        const auto outcome = workspace.run({"--print-menu"});
        EXPECT_EQ(outcome.out, c.expected);
        EXPECT_EQ(outcome.err, "");
        EXPECT_EQ(outcome.status, 0);
    }
}

// Two sources disagree here: the per-power-source settings name an idle time, while the live
// settings say that sleep is disabled. The live state has to win.
TEST(DoravikCheckCli, SleepDisabledSystemWideNeverSleeps) {
    Workspace workspace;
    useSteadyMacMini(workspace);
    // What a keep-awake tool leaves: the idle setting says 1 minute, but sleep is disabled.
    const auto pmset = workspace.root() / "usr/bin/pmset";
    // "$*" joins the arguments with spaces, so the branches tell "pmset -g custom" from a plain
    // "pmset -g". The first prints a sleep time of 1 minute, the second the fixture, and any other
    // call fails with status 1. The doubled backslashes leave \n for the shell's printf to turn
    // into line breaks.
    writeScript(pmset,
                "#!/bin/sh\n"
                "case \"$*\" in\n"
                "\"-g custom\") printf 'AC Power:\\n sleep                1\\n autorestart    "
                "      1\\n' ;;\n"
                "\"-g\") cat \"" +
                    fixturePath("pmset-g-keep-awake.txt") +
                    "\" ;;\n"
                    "*) exit 1 ;;\n"
                    "esac\n",
                fs::perms::owner_all);
    const auto outcome = workspace.run({"--print-menu"});
    // The newlines on both sides make this match a whole unindented line, not part of a longer
    // one.
    EXPECT_NE(outcome.out.find("\n✅ Never sleeps\n"), std::string::npos) << outcome.out;
    // The 1 minute setting must not appear as a second, contradicting line either.
    EXPECT_EQ(outcome.out.find("Sleeps after"), std::string::npos);
    EXPECT_EQ(outcome.status, 0);
}

TEST(DoravikCheckCli, AnotherWayInCountsAsTheRelayStep) {
    Workspace workspace;
    workspace.useExample("macbook-wifi-26-2");
    // This run has to come before the answer is stored: its 0/3 is the baseline that shows the
    // later 1/3 comes from that answer alone.
    const auto before = workspace.run({"--print-menu"}, "ja_JP.UTF-8");
    EXPECT_NE(before.out.find("⚠️ 再起動すると締め出される（準備 0/3）\n"),
              std::string::npos)
        << before.out;
    workspace.preferences("<key>otherWayIn</key><true/>\n");
    const auto after = workspace.run({"--print-menu"}, "ja_JP.UTF-8");
    // The pattern spans two lines, so it also proves that the first step, Remote Login, is still
    // open. The count rose through the relay step, not through that one.
    EXPECT_NE(after.out.find("⚠️ 再起動すると締め出される（準備 1/3）\n"
                             "    ⬜️ リモートログイン（SSH）がオフ\n"),
              std::string::npos)
        << after.out;
    // The line ends in a note that this is the owner's own statement, which keeps it apart from a
    // relay the program found itself.
    EXPECT_NE(after.out.find("    ✅ 家のネットワークに入る方法を用意してある（自己申告）\n"),
              std::string::npos)
        << after.out;
}

TEST(DoravikCheckCli, PrintUpdatesListsTabSeparatedLines) {
    Workspace workspace;
    // Without an example the update list cannot be read. That gives "unknown" with status 1, so a
    // caller can tell it from "none", which ends with status 0 below.
    const auto unknown = workspace.run({"--print-updates"});
    EXPECT_EQ(unknown.out, "unknown\n");
    EXPECT_EQ(unknown.status, 1);

    workspace.useExample("intel-filevault");
    const auto listed = workspace.run({"--print-updates"});
    // Four columns separated by tabs: whether a restart is needed, the title, the version and the
    // label. The titles contain spaces, so splitting a line at spaces would break it.
    EXPECT_EQ(listed.out, "restart\tmacOS Tahoe 26.2\t26.2\tmacOS Tahoe 26.2-25C56\n"
                          "no restart\tSafari\t26.2\tSafari26.2-26.2\n");
    EXPECT_EQ(listed.status, 0);

    // Switches the same workspace to a second Mac, whose list can be read but is empty.
    useSteadyMacMini(workspace);
    const auto none = workspace.run({"--print-updates"});
    EXPECT_EQ(none.out, "none\n");
    EXPECT_EQ(none.status, 0);
}

TEST(DoravikCheckCli, RestartOffersPrintHeadlineExplanationAndScript) {
    // No example is loaded for the loop below, so both offers must come out as [unknown]. Even
    // then the explanation and the script are printed, with status 0.
    Workspace workspace;
    struct Case {
        const char* flag;
        const char* lang;
        const char* headline;
    };
    const std::vector<Case> cases{
        {"--print-safe-restart", "en_US.UTF-8",
         "[unknown] Could not tell whether it is available\n\n"},
        {"--print-key-deposit", "ja_JP.UTF-8",
         "[unknown] 使えるかどうかを確かめられませんでした\n\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag);
        const auto outcome = workspace.run({c.flag}, c.lang);
        // rfind with position 0 can match only at the very start, so a result of 0 means that the
        // output begins with the headline.
        EXPECT_EQ(outcome.out.rfind(c.headline, 0), 0u) << outcome.out;
        // The script has to start with its #! line directly after the separator.
        EXPECT_NE(outcome.out.find("\n\n---- script ----\n#!/bin/zsh\n"), std::string::npos);
        EXPECT_TRUE(outcome.out.ends_with("\n\n"))
            << "the script's own last line, then the print's";
        EXPECT_EQ(outcome.status, 0);
    }
    // The same flag on a Mac that can be read now gives [available], so the state comes from the
    // check and not from the flag.
    useSteadyMacMini(workspace);
    const auto available = workspace.run({"--print-safe-restart"});
    EXPECT_EQ(available.out.rfind(
                  "[available] Restart to a screen you can connect to from outside\n\n", 0),
              0u);
    // The explanation must name the simulated Mac's user, not the account that runs the test.
    EXPECT_NE(available.out.find("your user name (mika)"), std::string::npos);
}

TEST(DoravikCheckCli, PrintJsonHoldsTheReportInItsKeyedCodingWithTheMenusVerdict) {
    Workspace workspace;
    useSteadyMacMini(workspace);
    // `accepted` holds check names as the JSON lists them. Each one must be a name parseCheckID
    // knows, because the result is dereferenced further down without a test.
    struct Case {
        const char* name;
        std::string stored;
        const char* lang;
        std::string overall;
        std::string verdict;
        std::vector<std::string> accepted;
    };
    // The second and third cases store the same old card address. Only the accepted "rebootLogin"
    // differs, and that alone takes the overall level from warn back to ok.
    const std::vector<Case> cases{
        {"nothing stored", "", "en_US.UTF-8", "ok", "No problems found", {}},
        {"an old card address warns",
         "<key>cardAddress</key><string>192.168.1.19</string>\n",
         "en_US.UTF-8",
         "warn",
         "Reachable now. 1 thing could cut it off while you are away",
         {}},
        {"the accepted warning is not counted",
         "<key>cardAddress</key><string>192.168.1.19</string>\n"
         "<key>acceptedWarnings</key><array><string>rebootLogin</string></array>\n",
         "en_US.UTF-8",
         "ok",
         "No problems found",
         {"rebootLogin"}},
        {"in Japanese", "", "ja_JP.UTF-8", "ok", "問題は見つかりませんでした", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        workspace.preferences(c.stored);
        // Rounded down so that a checkedAt written in whole seconds still passes. If the run
        // starts at 12:00:05.7 and reports 12:00:05, an unrounded bound would be later than the
        // report.
        const auto before =
            std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
        const auto outcome = workspace.run({"--print-json"}, c.lang);
        const auto after = std::chrono::system_clock::now();
        EXPECT_EQ(outcome.err, "");
        EXPECT_EQ(outcome.status, 0);
        EXPECT_TRUE(outcome.out.starts_with("{\n  \"")) << "pretty-printed: " << outcome.out;
        EXPECT_TRUE(outcome.out.ends_with("}\n"));
        const auto document = nlohmann::json::parse(outcome.out);
        EXPECT_EQ(document["product"], "Doravik Check");
        EXPECT_EQ(document["version"], "0.10.4");
        // The first two characters of the locale are the language code: "ja_JP.UTF-8" gives "ja".
        EXPECT_EQ(document["lang"], std::string(c.lang).substr(0, 2));
        EXPECT_EQ(document["overall"], c.overall);
        EXPECT_EQ(document["verdict"], c.verdict);
        // An empty vector becomes [], so a report without accepted warnings must hold an empty
        // array and not null.
        EXPECT_EQ(document["acceptedWarnings"], nlohmann::json(c.accepted));

        // The results decode with the report's own keyed coding and are the report that
        // --print-menu shows for the same Mac and the same stored answers.
        const auto report = document.get<quellin::Report>();
        EXPECT_GE(report.checkedAt, before);
        EXPECT_LE(report.checkedAt, after);
        // Rebuilds the accepted set from the table, because MenuModel::rows takes it separately
        // from the report.
        quellin::CheckIDSet accepted;
        for (const auto& name : c.accepted) {
            accepted.insert(*quellin::parseCheckID(name));
        }
        const auto lang = *quellin::parseLang(document["lang"].get<std::string>());
        // A second run of the program, with the preferences untouched since the JSON run, so both
        // outputs describe the same state.
        const auto menu = workspace.run({"--print-menu"}, c.lang).out;
        // The menu is cut before the blank line and the product footer, which describe() does not
        // produce. What is left must equal the rows rendered in this process from the decoded
        // JSON, so a field lost in the coding would show up as a different line.
        EXPECT_EQ(
            menu.substr(0, menu.find("\n\nDoravik Check ")),
            quellin::MenuModel::describe(quellin::MenuModel::rows(report, accepted, lang), lang));
    }
}

TEST(DoravikCheckCli, PrintJsonLeavesAbsentFixesOutAndKeepsTextsUnescaped) {
    Workspace workspace;
    workspace.useExample("macbook-wifi-26-2");
    const auto outcome = workspace.run({"--print-json"}, "ja_JP.UTF-8");
    ASSERT_EQ(outcome.status, 0);
    EXPECT_NE(outcome.out.find("再起動すると締め出される"), std::string::npos)
        << "UTF-8 as it is, not \\u escapes";
    // `auto` copies the array out of the parsed document, which is a temporary; a reference into
    // it would dangle after this line.
    const auto results = nlohmann::json::parse(outcome.out)["results"];
    // Without this an empty array would skip the loop and the test would pass without checking a
    // result.
    ASSERT_FALSE(results.empty());
    for (const auto& result : results) {
        SCOPED_TRACE(result["id"].get<std::string>());
        // An absent value has to leave its key out altogether. The contains() test comes first
        // because the lookup on a const object needs the key to exist.
        EXPECT_FALSE(result.contains("fix") && result["fix"].is_null());
        EXPECT_FALSE(result.contains("settingsURL") && result["settingsURL"].is_null());
        // The comparison works in both directions: rebootLogin must have steps, and every other
        // result must have an empty list.
        EXPECT_EQ(result["steps"].empty(), result["id"] != "rebootLogin");
        if (result["level"] == "ok") {
            EXPECT_FALSE(result.contains("fix")) << "nothing to do, no fix";
        }
    }
}

TEST(DoravikCheckCli, UsageErrorsGoToStandardErrorWithTheirStatus) {
    Workspace workspace;
    struct Case {
        std::vector<std::string> arguments;
        const char* err;
        int status;
    };
    // A word that starts like a flag is not taken as a file name, so "--snapshot-pulse --dark"
    // counts as a missing name. Sample names are case sensitive: "ready" is known, "Ready" is not.
    // The statuses differ by flag: 2 for --snapshot-pulse, and 64, the usual EX_USAGE of
    // sysexits.h, for the others.
    const std::vector<Case> cases{
        {{"--snapshot-pulse"}, "--snapshot-pulse needs a file name\n", 2},
        {{"--snapshot-pulse", "--dark"}, "--snapshot-pulse needs a file name\n", 2},
        {{"--snapshot-guide"}, "--snapshot-guide needs a file name\n", 64},
        {{"--snapshot-guide", "--dark"}, "--snapshot-guide needs a file name\n", 64},
        {{"--snapshot-guide", "out.png", "--sample", "nope"},
         "--sample needs one of: start, partway, ready, confirmed\n",
         64},
        {{"--snapshot-guide", "out.png", "--sample", "Ready"},
         "--sample needs one of: start, partway, ready, confirmed\n",
         64},
        {{"--login-item", "yes"}, "--login-item needs on, off or status\n", 64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front() + (c.arguments.size() > 1 ? " " + c.arguments[1] : ""));
        const auto outcome = workspace.run(c.arguments);
        // Standard output stays empty, so a script that captures it does not mistake the message
        // for a result.
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, c.err);
        EXPECT_EQ(outcome.status, c.status);
    }
}

TEST(DoravikCheckCli, TheEarlierFlagWins) {
    Workspace workspace;
    // --print-updates comes first on the command line, yet the menu is printed: "earlier" means
    // the program's own order of checking flags, not the order they are typed in. Status 0
    // confirms it, since --print-updates alone ends with 1 in such a workspace.
    const auto outcome = workspace.run({"--print-updates", "--print-menu"});
    EXPECT_EQ(outcome.out, nothingReadableEn);
    EXPECT_EQ(outcome.status, 0);
    const auto version = workspace.run({"--login-item", "yes", "--version"});
    EXPECT_EQ(version.status, 64) << "the login item comes before --version";
}

TEST(DoravikCheckCli, LoginItemSwitchesTheAutostartEntry) {
    Workspace workspace;
    const auto entry = workspace.config() / "autostart" / "com.doravik.check.desktop";
    struct Step {
        std::vector<std::string> arguments;
        const char* out;
        bool exists;
    };
    // The steps build on each other and must stay in this order. "status" has to find what "on"
    // left behind, and the second "off" shows that removing an absent entry is no error.
    const std::vector<Step> steps{
        {{"--login-item"}, "login item: not registered\n", false},
        {{"--login-item", "on"}, "login item: enabled\n", true},
        {{"--login-item", "status"}, "login item: enabled\n", true},
        {{"--login-item", "off"}, "login item: not registered\n", false},
        {{"--login-item", "off"}, "login item: not registered\n", false},
    };
    for (const auto& step : steps) {
        const auto outcome = workspace.run(step.arguments);
        EXPECT_EQ(outcome.out, step.out);
        EXPECT_EQ(outcome.err, "");
        EXPECT_EQ(outcome.status, 0);
        // Looks at the file itself, so the printed state cannot differ from what is on disk.
        EXPECT_EQ(fs::exists(entry), step.exists);
    }

    // An entry the owner switched off in GNOME's settings reads as off, and off leaves it.
    const std::string disabled = "[Desktop Entry]\nType=Application\nExec=doravik-check\n"
                                 "X-GNOME-Autostart-enabled=false\n";
    writeFile(entry, disabled);
    for (const auto* word : {"status", "off"}) {
        const auto outcome = workspace.run({"--login-item", word});
        EXPECT_EQ(outcome.out, "login item: not registered\n") << word;
        EXPECT_EQ(outcome.status, 0) << word;
        // Compares the whole content, so an "off" that deleted or rewrote the owner's entry would
        // fail even though the printed state is right.
        EXPECT_EQ(quellin::testing::readFile(entry), disabled) << word;
    }

    fs::remove_all(workspace.config() / "autostart");
    // A plain file in place of the folder makes registering fail for root as well, whom a folder
    // without write permission would not stop.
    writeFile(workspace.config() / "autostart", "a file where the folder should be");
    const auto failed = workspace.run({"--login-item", "on"});
    EXPECT_EQ(failed.out, "");
    EXPECT_TRUE(failed.err.starts_with("login item: ")) << failed.err;
    EXPECT_EQ(failed.status, 1);
}

TEST(DoravikCheckCli, HelpVersionAndPlace) {
    Workspace workspace;
    const auto help = workspace.run({"--help"});
    EXPECT_TRUE(help.out.starts_with("Usage: doravik-check")) << help.out;
    EXPECT_EQ(help.status, 0);
    const auto version = workspace.run({"--version"});
    EXPECT_EQ(version.out, "Doravik Check 0.10.4\n");
    EXPECT_EQ(version.status, 0);
    const auto place = workspace.run({"--print-place"});
    EXPECT_EQ(place.out, "elsewhere\n") << "a build tree is not an install prefix";
    EXPECT_EQ(place.status, 0);
}

TEST(DoravikCheckCli, PrintGuideShowsTheGuideWithTheOwnersRecords) {
    Workspace workspace;
    useSteadyMacMini(workspace);
    // Stores an old card address together with a rehearsal. The menu lets the card hide the
    // rehearsal, but the guide has to show both, each in its own section.
    workspace.preferences("<key>cardAddress</key><string>192.168.1.19</string>\n"
                          "<key>rehearsedAt</key><date>2026-12-10T12:00:00Z</date>\n");
    struct Case {
        const char* lang;
        std::vector<std::string> lines; ///< in this order
    };
    const std::vector<Case> cases{
        {"en_US.UTF-8",
         {"✅ 1. ", "■ Try it while you are at home", "   ✅ Tried it, and it worked (2026-12-10)",
          "■ The card for when you are locked out",
          "   ⚠️ The address has changed from the one on the card you kept (192.168.1.19) to "
          "192.168.1.20. Take the card again.",
          "■ If you cannot or would rather not prepare"}},
        {"ja_JP.UTF-8",
         {"✅ 1. ", "■ 家にいるうちに試す", "   ✅ 試して、うまくいった（2026-12-10）",
          "■ 締め出されたときの手順カード",
          "   ⚠️ 前に控えたカードのアドレス（192.168.1.19）から 192.168.1.20 "
          "に変わっています。控え直してください。",
          "■ そろえられない場合の選択肢"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        const auto outcome = workspace.run({"--print-guide"}, c.lang);
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.err, "");
        ASSERT_TRUE(outcome.out.ends_with("\n"));
        // Each search starts after the previous hit, which enforces the order. The leading newline
        // ties an entry to the start of a line but leaves its end open, so "✅ 1. " matches
        // whatever title follows. A hit at 10 continues at 11, past that newline, and the same
        // line cannot match twice.
        std::size_t at = 0;
        for (const auto& line : c.lines) {
            const auto found = outcome.out.find("\n" + line, at);
            ASSERT_NE(found, std::string::npos) << line << "\nin:\n" << outcome.out;
            at = found + 1;
        }
    }
    // Like every flag that checks the computer, it refuses a root it cannot read.
    const auto refused =
        workspace.runWith({"--print-guide"}, {{"QUELLIN_SYSTEM_ROOT", "/nonexistent/root"}}, "");
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.out, "");
}

TEST(DoravikCheckCli, AnImageThatCannotBeWrittenIsReportedByStatus) {
    Workspace workspace;
    // The folder is not created, so opening the file must fail. This ends with status 1, unlike
    // the 2 for a missing file name.
    const auto image = workspace.root() / "missing-folder" / "pulse.png";
    const auto outcome = workspace.run({"--snapshot-pulse", image.string()});
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_FALSE(fs::exists(image));
}

// Width and height from a PNG's header, or zeros when the bytes are not a PNG.
std::pair<std::uint32_t, std::uint32_t> pngSize(const std::string& bytes) {
    // The 24 bytes are the 8 byte signature, the chunk length and type of 4 bytes each, then width
    // and height of 4 each. The size test must come first, because compare() throws when its start
    // lies past the end of the string.
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
        bytes.compare(12, 4, "IHDR") != 0) {
        return {0, 0};
    }
    // Reads four bytes with the most significant first, as PNG stores them: 00 00 09 4C gives 9 ×
    // 256 + 76 = 2380.
    const auto number = [&](std::size_t at) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            // Without the cast, a byte of 0x80 or more would be sign-extended where char is
            // signed: the 0x96 of a height of 150 would become 0xFFFFFF96.
            value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
        }
        return value;
    };
    return {number(16), number(20)};
}

TEST(DoravikCheckCli, SnapshotPulseWritesTheBeatAsAPicture) {
    Workspace workspace;
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const auto image = workspace.config() / (dark ? "pulse-dark.png" : "pulse.png");
        fs::create_directories(image.parent_path());
        std::vector<std::string> arguments{"--snapshot-pulse", image.string()};
        if (dark) {
            // Puts --dark in front of the command, while the guide's test has it at the end, so
            // the flag must work in either place.
            arguments.insert(arguments.begin(), "--dark");
        }
        const auto outcome = workspace.run(arguments);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        // Fourteen cells of (26 + 8) × 5 by (22 + 8) × 5 pixels.
        EXPECT_EQ(pngSize(readFile(image)),
                  std::make_pair(std::uint32_t{2380}, std::uint32_t{150}));
    }
}

TEST(DoravikCheckCli, ShowPulseNeedsADisplay) {
    Workspace workspace;
    // Both variables are emptied, because a display of either kind on the test machine could
    // otherwise let the window open.
    const auto outcome =
        workspace.runWith({"--show-pulse", "1"}, {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, "");
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "--show-pulse needs a display\n");
    EXPECT_EQ(outcome.status, 1);
}

TEST(DoravikCheckCli, SnapshotGuideWritesThePictureAndPrintsItsName) {
    Workspace workspace;
    // The first two use sample states. The third runs a real check on a workspace without an
    // example, so the guide must also be drawn when nothing could be read.
    const std::vector<std::vector<std::string>> variants{
        {"--sample", "ready", "--lang", "ja", "--dark"},
        {"--sample", "start", "--lang", "en"},
        {}, // a live check of the simulated Mac, in the language of the environment
    };
    for (const auto& variant : variants) {
        SCOPED_TRACE(variant.empty() ? "live" : variant[1]);
        const auto image = workspace.root().parent_path() / "guide.png";
        // The variants share one file name, so the last picture has to go, or a run that wrote
        // nothing would pass with the old one.
        fs::remove(image);
        std::vector<std::string> arguments{"--snapshot-guide", image.string()};
        arguments.insert(arguments.end(), variant.begin(), variant.end());
        const auto outcome = workspace.run(arguments);
        EXPECT_EQ(outcome.out, image.string() + "\n");
        EXPECT_EQ(outcome.err, "");
        EXPECT_EQ(outcome.status, 0);
        const auto [width, height] = pngSize(readFile(image));
        EXPECT_EQ(width, 660u);
        // The width is fixed, but the height grows with the text, so only a lower bound is
        // checked.
        EXPECT_GT(height, 48u);
    }
}

TEST(DoravikCheckCli, SnapshotGuideReportsAPictureThatCannotBeWritten) {
    Workspace workspace;
    const auto image = workspace.root() / "missing-folder" / "guide.png";
    const auto outcome = workspace.run({"--snapshot-guide", image.string(), "--sample", "ready"});
    // The name is printed only once the picture exists, so a failed run leaves standard output
    // empty.
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err,
              "snapshot: cannot write " + image.string() + ": No such file or directory\n");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_FALSE(fs::exists(image));
}
