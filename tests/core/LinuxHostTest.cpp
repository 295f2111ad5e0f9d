// This machine read for real through the host system: a Linux computer (in CI a container
// without systemd) whose facts are read honestly, whatever it lacks, and never called a Mac.

#include "core/checks/Evaluator.h"
#include "core/collect/Collector.h"
#include "core/entry/CommandOutput.h"
#include "core/entry/Snapshot.h"
#include "core/platform/HostSystem.h"
#include "core/platform/OSRelease.h"

#include <gtest/gtest.h>
#include <regex>

namespace quellin {
namespace {

TEST(LinuxHost, ThisMachineIsReadAsTheLinuxComputerItIs) {
    const HostSystem host;
    ASSERT_EQ(host.platform(), Platform::linuxComputer);
    const auto os = host.osVersion();
    const auto release = readOSRelease(readWholeFile("/etc/os-release").value_or(""));
    EXPECT_EQ(os.linuxName, release.shownName());

    CollectorCaches caches;
    const auto collection = Collector(host, caches).snapshot();
    const auto& facts = collection.facts;
    ASSERT_TRUE(facts.linuxFacts.has_value());
    EXPECT_EQ(facts.linuxFacts->systemName, release.shownName());
    // /proc is always there: the sockets are read and the boot time is known.
    EXPECT_TRUE(facts.linuxFacts->socketsRead);
    EXPECT_TRUE(facts.bootedAt.has_value());
    EXPECT_TRUE(facts.diskFreeBytes.has_value());

    const std::regex macWords(R"(\bMac\b|macOS|FileVault|System Settings|システム設定)");
    for (const auto lang : {Lang::en, Lang::ja}) {
        const auto taken =
            snapshot(facts, collection.identity, lang, std::chrono::system_clock::now());
        EXPECT_EQ(taken.platform, Platform::linuxComputer);
        const auto menu = CommandOutput::menu(taken, {}, os, lang);
        const auto json = CommandOutput::json(taken, {}, lang);
        EXPECT_FALSE(std::regex_search(menu, macWords)) << menu;
        EXPECT_FALSE(std::regex_search(json, macWords)) << json;
        EXPECT_NE(menu.find("Doravik Check 0.10.4"), std::string::npos);
    }
}

} // namespace
} // namespace quellin
