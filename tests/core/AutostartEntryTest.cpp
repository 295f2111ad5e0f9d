/*
 * Exercises the desktop entry that starts the program at login, mostly against real files in a
 * temporary folder. AutostartEntry::set writes or removes the entry and returns nothing on success
 * or the failure's text, while status and readProblem look at what lies at the path. The later
 * tests go beneath that: startsAtLogin judges the contents alone, and execArgument and
 * desktopEntry produce the text to be written. Several tests depend on their order, since they
 * switch the same path on and off and check the state after each step.
 */
#include "core/settings/AutostartEntry.h"

#include "tests/support/FileContents.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace quellin;
using namespace quellin::testing;

TEST(AutostartEntry, SwitchingOnWritesAnEntryAndOffRemovesIt) {
    const TemporaryFolder folder("autostart-test");
    // The "autostart" folder does not exist yet, so switching on has to create it.
    const auto path = (folder / "autostart" / "com.doravik.check.desktop").string();
    EXPECT_EQ(AutostartEntry::status(path), AutostartEntry::Status::notRegistered);
    EXPECT_EQ(AutostartEntry::set(true, path, "/usr/bin/doravik-check"), std::nullopt);
    EXPECT_EQ(AutostartEntry::status(path), AutostartEntry::Status::enabled);
    // The whole file is compared, so the order of the keys is fixed as well. Exec is quoted and
    // TryExec is not, as the two follow different rules.
    EXPECT_EQ(quellin::testing::readFile(path),
              "[Desktop Entry]\nType=Application\nName=Doravik Check\nIcon=com.doravik.check\n"
              "Exec=\"/usr/bin/doravik-check\"\nTryExec=/usr/bin/doravik-check\n"
              "Terminal=false\nX-GNOME-Autostart-enabled=true\n");
    // The program path may be empty here, because switching off does not need it.
    EXPECT_EQ(AutostartEntry::set(false, path, ""), std::nullopt);
    EXPECT_EQ(AutostartEntry::status(path), AutostartEntry::Status::notRegistered);
    EXPECT_EQ(AutostartEntry::set(false, path, ""), std::nullopt) << "already off is not an error";
}

TEST(AutostartEntry, AHiddenEntryIsNotRegisteredAndFailuresAreReported) {
    const TemporaryFolder folder("autostart-test");
    const auto path = folder / "entry.desktop";
    // In the desktop entry format Hidden=true means the same as if the file had been deleted.
    writeFile(path, "[Desktop Entry]\nHidden=true\n");
    EXPECT_EQ(AutostartEntry::status(path.string()), AutostartEntry::Status::notRegistered);

    // A regular file stands where the folder should be, so the entry cannot be created under it
    // whatever rights the test runs with.
    const auto blocked = folder / "file-not-folder";
    writeFile(blocked, "x");
    EXPECT_NE(AutostartEntry::set(true, (blocked / "entry.desktop").string(), "/usr/bin/x"),
              std::nullopt);
}

TEST(AutostartEntry, WhatIsNotAFileIsReportedNotWaitedOn) {
    // A FIFO at the entry used to block the status for good.
    const TemporaryFolder folder("autostart-test");
    const auto path = (folder / "entry.desktop").string();
    EXPECT_EQ(AutostartEntry::readProblem(path), std::nullopt) << "missing: not registered";
    // Fatal on failure, since without the FIFO the checks below would look at a missing file.
    // Opening a FIFO for reading normally waits for a writer, which a test like this never
    // provides.
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    EXPECT_EQ(AutostartEntry::status(path), AutostartEntry::Status::notRegistered);
    EXPECT_EQ(AutostartEntry::readProblem(path), path + " is not a regular file");
    EXPECT_EQ(AutostartEntry::set(true, path, "/usr/bin/doravik-check"), std::nullopt)
        << "switching on puts a real entry in its place";
    EXPECT_EQ(AutostartEntry::status(path), AutostartEntry::Status::enabled);
    EXPECT_EQ(AutostartEntry::readProblem(path), std::nullopt);
}

TEST(AutostartEntry, AnEntryIsOffWhereverADesktopWritesThat) {
    // The flag says whether the entry starts at login. "1" and "0" count as true and false, and
    // blanks around the key and the value are ignored. A key has to match in full: in the last row
    // neither the longer name nor "NoHidden" switches anything off.
    const std::vector<std::pair<const char*, bool>> cases{
        {"[Desktop Entry]\nType=Application\nExec=x\n", true},
        {"[Desktop Entry]\nHidden=true\n", false},
        {"[Desktop Entry]\nHidden=1\n", false},
        {"[Desktop Entry]\nHidden=false\n", true},
        // What GNOME's settings write when the owner switches a login program off.
        {"[Desktop Entry]\nExec=x\nX-GNOME-Autostart-enabled=false\n", false},
        {"[Desktop Entry]\nX-GNOME-Autostart-enabled = 0\n", false},
        {"[Desktop Entry]\n  Hidden = true  \n", false},
        {"[Desktop Entry]\nX-GNOME-Autostart-enabled=true\n", true},
        // Only the entry's own group counts.
        {"[Desktop Entry]\nExec=x\n[Desktop Action quit]\nHidden=true\n", true},
        {"# Hidden=true\n[Desktop Entry]\nExec=x\n", true},
        {"[Desktop Entry]\nX-GNOME-Autostart-enabled-later=false\nNoHidden=true\n", true},
    };
    const TemporaryFolder folder("autostart-test");
    const auto path = folder / "entry.desktop";
    for (const auto& [contents, on] : cases) {
        SCOPED_TRACE(contents);
        // The same contents are judged twice, as a string and through a file, so that status
        // cannot drift away from startsAtLogin.
        EXPECT_EQ(AutostartEntry::startsAtLogin(contents), on);
        writeFile(path, contents);
        EXPECT_EQ(AutostartEntry::status(path.string()),
                  on ? AutostartEntry::Status::enabled : AutostartEntry::Status::notRegistered);
    }
}

TEST(AutostartEntry, SwitchingOffLeavesAnEntryTheOwnerSwitchedOff) {
    const TemporaryFolder folder("autostart-test");
    const auto path = folder / "entry.desktop";
    const std::string disabled = "[Desktop Entry]\nType=Application\nExec=\"/usr/bin/"
                                 "doravik-check\"\nX-GNOME-Autostart-enabled=false\n";
    writeFile(path, disabled);
    // The entry is off already, so there is nothing to do. Deleting it would lose the owner's
    // choice, so the file must stay the same to the byte.
    EXPECT_EQ(AutostartEntry::set(false, path.string(), "/usr/bin/doravik-check"), std::nullopt);
    EXPECT_EQ(quellin::testing::readFile(path), disabled);

    // Switching on makes it ours again, and then off removes it.
    EXPECT_EQ(AutostartEntry::set(true, path.string(), "/usr/bin/doravik-check"), std::nullopt);
    EXPECT_EQ(AutostartEntry::status(path.string()), AutostartEntry::Status::enabled);
    EXPECT_EQ(AutostartEntry::set(false, path.string(), "/usr/bin/doravik-check"), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(AutostartEntry, AProgramPathWithAPercentSignIsRefused) {
    // GLib looks for "/opt/100%%/doravik-check", the path before its escape is undone, and
    // skips the entry; so does every desktop built on it.
    const TemporaryFolder folder("autostart-test");
    const auto path = (folder / "entry.desktop").string();
    const auto failure = AutostartEntry::set(true, path, "/opt/100%/doravik-check");
    // Fatal, because the next line dereferences the result.
    ASSERT_NE(failure, std::nullopt);
    EXPECT_EQ(*failure, "the program's path contains \"%\", which desktops do not start from an "
                        "autostart entry: /opt/100%/doravik-check");
    // The refusal comes before anything is written, so no entry is left that would not start.
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(AutostartEntry::set(false, path, "/opt/100%/doravik-check"), std::nullopt)
        << "switching off has nothing to write";
}

TEST(AutostartEntry, AProgramPathThatIsNotUtf8IsRefused) {
    const TemporaryFolder folder("autostart-test");
    const auto path = (folder / "entry.desktop").string();
    // The byte E9 is "é" in Latin-1 but an incomplete sequence in UTF-8. The message shows U+FFFD
    // (EF BF BD) in its place and so stays valid UTF-8 itself.
    const auto failure = AutostartEntry::set(true, path, "/opt/caf\xe9/doravik-check");
    ASSERT_NE(failure, std::nullopt);
    EXPECT_EQ(*failure, "the program's path is not valid UTF-8, which an autostart entry cannot "
                        "hold: /opt/caf\xef\xbf\xbd/doravik-check");
    EXPECT_FALSE(std::filesystem::exists(path));
    // The same name encoded as UTF-8 is accepted: it is the encoding that is refused, not the
    // accent.
    EXPECT_EQ(AutostartEntry::set(true, path, "/opt/café/doravik-check"), std::nullopt);
}

TEST(AutostartEntry, ExecArgumentsCannotInjectCodesOrWords) {
    // Two layers of escaping add up. Quoting puts a backslash before a quote, dollar, backtick or
    // backslash, and the string format then doubles every backslash. So one backslash becomes two
    // and then four, and a quote ends up behind two. A percent sign is doubled against field
    // codes; refusing such a path is left to set.
    const std::vector<std::pair<const char*, const char*>> cases{
        {"/usr/bin/doravik-check", R"("/usr/bin/doravik-check")"},
        {"/home/ann/My Apps/doravik-check", R"("/home/ann/My Apps/doravik-check")"},
        {"/tmp/100%/x", R"("/tmp/100%%/x")"},
        {"/tmp/a\"b", R"("/tmp/a\\"b")"},
        {"/tmp/$HOME`id`", R"("/tmp/\\$HOME\\`id\\`")"},
        {"/tmp/back\\slash", R"("/tmp/back\\\\slash")"},
    };
    for (const auto& [path, expected] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(AutostartEntry::execArgument(path), expected);
    }
}

TEST(AutostartEntry, TryExecNamesTheSameFileAsExec) {
    // A plain string value: only the escapes of the format, no quoting and no field codes.
    const std::vector<std::pair<const char*, const char*>> cases{
        {"/opt/My Apps/100%/doravik-check", "TryExec=/opt/My Apps/100%/doravik-check\n"},
        {"/tmp/back\\slash", "TryExec=/tmp/back\\\\slash\n"},
        {"/tmp/two\nlines\tand\rmore", "TryExec=/tmp/two\\nlines\\tand\\rmore\n"},
    };
    for (const auto& [path, expected] : cases) {
        SCOPED_TRACE(path);
        // Each expected line ends in a newline, so the value must stop there too. A search is
        // enough, as the first test compares a full entry.
        EXPECT_NE(AutostartEntry::desktopEntry(path).find(expected), std::string::npos)
            << AutostartEntry::desktopEntry(path);
    }
}

TEST(AutostartEntry, DefaultPathIsInTheConfigFolder) {
    // Setting the variable makes the result independent of the home folder of whoever runs the
    // test.
    const quellin::testing::ScopedVariable config("XDG_CONFIG_HOME", "/home/ann/.cfg");
    EXPECT_EQ(AutostartEntry::defaultPath(), "/home/ann/.cfg/autostart/com.doravik.check.desktop");
    EXPECT_EQ(AutostartEntry::statusWord(AutostartEntry::Status::enabled), "enabled");
    EXPECT_EQ(AutostartEntry::statusWord(AutostartEntry::Status::notRegistered), "not registered");
}
