#include "core/settings/AutostartEntry.h"

#include "tests/support/FileContents.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

using namespace quellin;
using namespace quellin::testing;

TEST(AutostartEntry, SwitchingOnWritesAnEntryAndOffRemovesIt) {
    const TemporaryFolder folder("autostart-test");
    const auto path = (folder / "autostart" / "com.doravik.check.desktop").string();
    EXPECT_EQ(AutostartEntry::status(path), AutostartEntry::Status::notRegistered);
    EXPECT_EQ(AutostartEntry::set(true, path, "/usr/bin/doravik-check"), std::nullopt);
    EXPECT_EQ(AutostartEntry::status(path), AutostartEntry::Status::enabled);
    EXPECT_EQ(
        readFile(path),
        "[Desktop Entry]\nType=Application\nName=Doravik Check\nExec=\"/usr/bin/doravik-check\"\n"
        "Terminal=false\nX-GNOME-Autostart-enabled=true\n");
    EXPECT_EQ(AutostartEntry::set(false, path, ""), std::nullopt);
    EXPECT_EQ(AutostartEntry::status(path), AutostartEntry::Status::notRegistered);
    EXPECT_EQ(AutostartEntry::set(false, path, ""), std::nullopt) << "already off is not an error";
}

TEST(AutostartEntry, AHiddenEntryIsNotRegisteredAndFailuresAreReported) {
    const TemporaryFolder folder("autostart-test");
    const auto path = folder / "entry.desktop";
    writeFile(path, "[Desktop Entry]\nHidden=true\n");
    EXPECT_EQ(AutostartEntry::status(path.string()), AutostartEntry::Status::notRegistered);

    const auto blocked = folder / "file-not-folder";
    writeFile(blocked, "x");
    EXPECT_NE(AutostartEntry::set(true, (blocked / "entry.desktop").string(), "/usr/bin/x"),
              std::nullopt);
}

TEST(AutostartEntry, ExecArgumentsCannotInjectCodesOrWords) {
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

TEST(AutostartEntry, DefaultPathIsInTheConfigFolder) {
    const quellin::testing::ScopedVariable config("XDG_CONFIG_HOME", "/home/ann/.cfg");
    EXPECT_EQ(AutostartEntry::defaultPath(), "/home/ann/.cfg/autostart/com.doravik.check.desktop");
    EXPECT_EQ(AutostartEntry::statusWord(AutostartEntry::Status::enabled), "enabled");
    EXPECT_EQ(AutostartEntry::statusWord(AutostartEntry::Status::notRegistered), "not registered");
}
