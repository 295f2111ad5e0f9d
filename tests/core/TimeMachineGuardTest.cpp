/*
 * Checks the guard against restarting in the middle of a Time Machine backup, first as exact text
 * and then by running it in zsh. The reading of tmutil's status, the note, the quoting and the
 * lines of the stop block are compared with fixed values. The quoting is then tried by letting zsh
 * print awkward texts, and the block runs inside a script in a sandbox that records the calls to
 * tmutil and sleep. The block polls in steps of 2 seconds up to 180, and the call counts expected
 * from the runs follow from those two numbers.
 */
#include "core/restart/TimeMachineGuard.h"

#include "core/base/TextLines.h"
#include "tests/support/ScriptSandbox.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <set>

using namespace quellin;
using quellin::testing::guardMessages;
using quellin::testing::ScriptSandbox;

namespace {

// Running sits among other keys here, with quotes, braces and indentation around it, so the reader
// has to pick it out of a full status block.
const std::string runningOutput = "Backup session status:\n"
                                  "{\n"
                                  "    BackupPhase = Copying;\n"
                                  "    ClientID = \"com.apple.backupd\";\n"
                                  "    Percent = \"0.42\";\n"
                                  "    Running = 1;\n"
                                  "    Stopping = 0;\n"
                                  "}\n";

// A caller's message with an apostrophe, which the quoting must carry through.
const std::string gaveUpWithApostrophe = "The backup did not stop, so this Mac's restart is off.";

} // namespace

TEST(TimeMachineGuard, ReadsWhetherABackupRuns) {
    // Three answers are possible: running, idle and unknown. Unknown comes back when the text has
    // neither "Running = 1" nor "Running = 0" in exactly that spelling, so an empty output or an
    // error message from tmutil is not mistaken for an idle Mac. No line end is needed after the
    // digit, and 1 wins over 0 in either order.
    const std::vector<std::pair<std::string, std::optional<bool>>> cases{
        {runningOutput, true},
        {"Backup session status:\n{\n    ClientID = \"com.apple.backupd\";\n    Running = 0;\n}\n",
         false},
        // A later line that says running wins over an earlier idle one.
        {"    Running = 0;\n    Running = 1;\n", true},
        {"Running = 1Running = 0", true},
        {"", std::nullopt},
        {"    running = 1;\n", std::nullopt},
        {"    RUNNING = 0;\n", std::nullopt},
        {"    Running=1;\n", std::nullopt},
        {"tmutil: status requires Full Disk Access privileges.\n", std::nullopt},
    };
    for (const auto& [output, expected] : cases) {
        SCOPED_TRACE(output);
        EXPECT_EQ(TimeMachineGuard::isRunning(output), expected);
    }
}

TEST(TimeMachineGuard, NoteInBothLanguages) {
    EXPECT_EQ(TimeMachineGuard::note(Lang::en),
              "If Time Machine is backing up, the backup is stopped first, and nothing goes ahead "
              "if it will not stop. After a restart in the middle of a backup, the Mac has been "
              "seen to freeze on its way back up.");
    EXPECT_EQ(TimeMachineGuard::note(Lang::ja),
              "Time Machine がバックアップ中のときは、先にバックアップを止めてから進みます。止まら"
              "ないときは、ここでやめます。バックアップの途中で再起動したあと、起動した Mac "
              "が固まることがあったためです。");
}

TEST(TimeMachineGuard, QuotingEscapesOnlySingleQuotes) {
    // A single quote cannot be escaped inside single quotes, so the quoted text is closed, an
    // escaped quote is added and the quotes open again: Mac's becomes 'Mac'\''s'. Dollar signs,
    // backticks, backslashes and line breaks have no special meaning between single quotes, so
    // they stay as they are.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"", "''"},
        {"Mac's", R"('Mac'\''s')"},
        {"''", R"(''\'''\''')"},
        {R"($HOME "x" `y` \n)", R"('$HOME "x" `y` \n')"},
        {"二行\nの文", "'二行\nの文'"},
    };
    for (const auto& [text, quoted] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(TimeMachineGuard::shellQuoted(text), quoted);
    }
    // An empty text becomes an explicit empty word, not a missing argument.
    EXPECT_EQ(printLine(""), "print -r -- ''");
}

TEST(TimeMachineGuard, ZshPrintsQuotedTextsExactly) {
    const std::vector<std::string> texts{
        "",
        "Mac's",
        "'",
        R"('\'')",
        R"(it's '\'' and '' and ''')",
        R"("double" and "")",
        "$HOME ${USER} $(echo no) $((1 + 1)) $",
        "`echo no`",
        R"(back\slash \n \\ \)",
        "two\nlines",
        "ends with a break\n",
        "\n",
        "tab\there",
        "-n starts like an option",
        "!! * ? [a] ~ % # ; & | < > { }",
        "日本語の「テキスト」（全角）…",
        "Time Machine がバックアップ中です。",
    };
    ScriptSandbox sandbox;
    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        // With -f zsh skips the user's startup files, so a local setup cannot change what is
        // printed.
        const auto run = sandbox.runZsh({"-f", "-c", printLine(text)});
        EXPECT_EQ(run.exitStatus, 0) << run.errors;
        // print adds one line break of its own, so "ends with a break\n" comes back with two and
        // the empty text with one.
        EXPECT_EQ(run.output, text + "\n");
        EXPECT_EQ(run.errors, "");
    }
}

TEST(TimeMachineGuard, StopLinesInBothLanguages) {
    // The limit is tested before the sleep. With waited rising by 2 from 0, there are 90 sleeps,
    // and if the look after them still finds a backup, waited is 180 and the block exits with
    // status 1. The caller's message stays English in the Japanese block, because it is passed in
    // and put there as given.
    const std::vector<std::pair<Lang, std::vector<std::string>>> cases{
        {Lang::en,
         {
             "if /usr/bin/tmutil status 2>/dev/null | /usr/bin/grep -q 'Running = 1'; then",
             "    print -r -- 'Time Machine is backing up. A restart in the middle of a backup can "
             "leave the Mac frozen on its way back up, so the backup is stopped first.'",
             "    /usr/bin/tmutil stopbackup",
             "    print -r -- 'Waiting for it to stop (up to 3 minutes)…'",
             "    waited=0",
             "    while /usr/bin/tmutil status 2>/dev/null | /usr/bin/grep -q 'Running = 1'; do",
             "        if (( waited >= 180 )); then",
             "            print",
             R"(            print -r -- 'The backup did not stop, so this Mac'\''s restart is off.')",
             "            exit 1",
             "        fi",
             "        /bin/sleep 2",
             "        waited=$(( waited + 2 ))",
             "    done",
             "    print -r -- 'The backup has stopped.'",
             "    print",
             "fi",
         }},
        {Lang::ja,
         {
             "if /usr/bin/tmutil status 2>/dev/null | /usr/bin/grep -q 'Running = 1'; then",
             "    print -r -- 'Time Machine がバックアップ中です。途中で再起動すると、次の起動で "
             "Mac が固まることがあるため、先にバックアップを止めます。'",
             "    /usr/bin/tmutil stopbackup",
             "    print -r -- '止まるのを待っています（最長 3 分）…'",
             "    waited=0",
             "    while /usr/bin/tmutil status 2>/dev/null | /usr/bin/grep -q 'Running = 1'; do",
             "        if (( waited >= 180 )); then",
             "            print",
             R"(            print -r -- 'The backup did not stop, so this Mac'\''s restart is off.')",
             "            exit 1",
             "        fi",
             "        /bin/sleep 2",
             "        waited=$(( waited + 2 ))",
             "    done",
             "    print -r -- 'バックアップを止めました。'",
             "    print",
             "fi",
         }},
    };
    for (const auto& [lang, expected] : cases) {
        SCOPED_TRACE(rawValue(lang));
        EXPECT_EQ(TimeMachineGuard::stopLines(lang, gaveUpWithApostrophe), expected);
    }
}

TEST(TimeMachineGuard, OnlyTheMessageLinesDependOnLanguageAndCaller) {
    // Collects the line numbers, counted from 1, where two blocks differ. The loop ends with the
    // shorter block, so a wrong length fails the size checks instead of reading past the end.
    const auto differing = [](const std::vector<std::string>& a,
                              const std::vector<std::string>& b) {
        std::set<std::size_t> lines;
        EXPECT_EQ(a.size(), 17u);
        EXPECT_EQ(b.size(), 17u);
        for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
            if (a[i] != b[i]) {
                lines.insert(i + 1);
            }
        }
        return lines;
    };
    const auto en = TimeMachineGuard::stopLines(Lang::en, "Gave up.");
    EXPECT_EQ(differing(en, TimeMachineGuard::stopLines(Lang::ja, "あきらめました。")),
              (std::set<std::size_t>{2, 4, 9, 15}));
    EXPECT_EQ(differing(en, TimeMachineGuard::stopLines(Lang::en, "Another caller.")),
              (std::set<std::size_t>{9}));
}

// The block runs inside a small script that says when it got past the block.
TEST(TimeMachineGuard, StopLinesStopTheBackupOrGiveUp) {
    struct Case {
        const char* name;
        Lang lang;
        // Sets up the backup before the script runs. The empty function leaves the sandbox as it
        // starts, with no backup running.
        std::function<void(ScriptSandbox&)> arrange;
        int exitStatus;
        // True when the block is entered, which means both opening messages and exactly one
        // stopbackup call.
        bool showsStopping;
        std::vector<std::string> ending; ///< what follows the backing-up and waiting lines
        std::size_t sleeps;
    };
    // backupRunsFor counts the looks that report a running backup, and the look before the loop
    // uses up one of them. With 4, three passes sleep and the fifth look finds it stopped. With
    // 91, the 92nd look comes after 90 sleeps, right at the limit, and still counts as stopped. A
    // failing tmutil gives grep nothing to match, so the script goes on as if no backup were
    // running.
    const std::vector<Case> cases{
        {"no backup", Lang::en, [](ScriptSandbox&) {}, 0, false, {"after the guard"}, 0},
        {"tmutil fails",
         Lang::en,
         [](ScriptSandbox& s) { s.tmutilFails(); },
         0,
         false,
         {"after the guard"},
         0},
        {"stops after three polls",
         Lang::en,
         [](ScriptSandbox& s) { s.backupRunsFor(4); },
         0,
         true,
         {"The backup has stopped.", "", "after the guard"},
         3},
        {"stops on the last look",
         Lang::ja,
         [](ScriptSandbox& s) { s.backupRunsFor(91); },
         0,
         true,
         {"バックアップを止めました。", "", "after the guard"},
         90},
        {"never stops",
         Lang::en,
         [](ScriptSandbox& s) { s.backupNeverStops(); },
         1,
         true,
         {"", gaveUpWithApostrophe},
         90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptSandbox sandbox;
        c.arrange(sandbox);
        std::vector<std::string> script{"#!/bin/zsh"};
        const auto guard = TimeMachineGuard::stopLines(c.lang, gaveUpWithApostrophe);
        script.insert(script.end(), guard.begin(), guard.end());
        // Missing from the output when the block gives up: its exit runs in the script's own shell
        // and so ends the whole script.
        script.push_back("print -r -- 'after the guard'");
        // The empty last entry makes the joined script end with a line break.
        script.push_back("");

        const auto run = sandbox.run(joined(script, "\n"));

        EXPECT_EQ(run.exitStatus, c.exitStatus) << run.errors;
        EXPECT_EQ(run.errors, "");
        std::vector<std::string> expected;
        if (c.showsStopping) {
            expected = {guardMessages(c.lang).backingUp, guardMessages(c.lang).waiting};
        }
        expected.insert(expected.end(), c.ending.begin(), c.ending.end());
        EXPECT_EQ(run.output, expected);
        EXPECT_EQ(run.callsOf("tmutil stopbackup").size(), c.showsStopping ? 1u : 0u);
        EXPECT_EQ(run.callsOf("sleep").size(), c.sleeps);
        // Fixes the length of the sleeps as well as their number. The script adds 2 to waited
        // without measuring time, so another interval would make the promised 3 minutes wrong.
        EXPECT_EQ(std::count(run.calls.begin(), run.calls.end(), "sleep 2"),
                  static_cast<std::ptrdiff_t>(c.sleeps));
        // One look before the block, then one per pass: the sleeps plus the last one.
        EXPECT_EQ(run.callsOf("tmutil status").size(), c.showsStopping ? c.sleeps + 2 : 1u);
    }
}
