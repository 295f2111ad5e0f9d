// Months of unattended running, compressed: thousands of tool runs of every kind, and a
// day of checks once a minute. Nothing may be left behind: no zombie, no stray process, no
// descriptor, no growing memory.

#include "core/collect/CollectorCaches.h"
#include "core/entry/Snapshot.h"
#include "core/platform/CommandRunner.h"
#include "core/platform/SimulatedSystem.h"
#include "core/settings/Preferences.h"
#include "tests/support/Eventually.h"
#include "tests/support/InstantMac.h"
#include "tests/support/ProcessTable.h"
#include "tests/support/TemporaryFolder.h"

#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

using namespace quellin;
using quellin::testing::eventually;
namespace fs = std::filesystem;

namespace {

std::size_t residentBytes() {
    std::istringstream statm(quellin::testing::readProcessFile("/proc/self/statm"));
    std::size_t size = 0, resident = 0;
    statm >> size >> resident;
    return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

} // namespace

TEST(Soak, TenThousandToolRunsLeaveNothingBehind) {
    const std::string marker = "QUELLIN_SOAK_MARKER=" + std::to_string(::getpid());
    const std::map<std::string, std::string> environment{
        {"QUELLIN_SOAK_MARKER", std::to_string(::getpid())}};
    const auto descriptorsBefore = quellin::testing::openDescriptorCount();

    enum Kind { quick, timeout, grandchild, flood };
    constexpr int runsPerThread = 5000;
    std::atomic<int> counts[4] = {0, 0, 0, 0};
    std::atomic<int> wrong = 0;
    auto soak = [&](int thread) {
        for (int i = 0; i < runsPerThread; ++i) {
            switch (i % 10) {
            case 0: {
                counts[timeout] += 1;
                if (CommandRunner::run("/bin/sleep", {"30"}, false, environment, 0.03)) {
                    wrong += 1;
                }
                break;
            }
            case 1: {
                counts[grandchild] += 1;
                // The shell exits at once; the sleep it leaves behind holds the output open.
                if (CommandRunner::run("/bin/sh", {"-c", "/bin/sleep 30 & echo started"}, false,
                                       environment, 0.03)) {
                    wrong += 1;
                }
                break;
            }
            case 2: {
                counts[flood] += 1;
                if (CommandRunner::run("/usr/bin/yes", {"flood"}, false, environment, 5,
                                       64 * 1024)) {
                    wrong += 1;
                }
                break;
            }
            default: {
                counts[quick] += 1;
                const auto text = std::to_string(thread) + "-" + std::to_string(i);
                const auto result = CommandRunner::run("/bin/echo", {text}, false, environment, 5);
                if (!result || result->status != 0 || result->output != text + "\n") {
                    wrong += 1;
                }
            }
            }
        }
    };
    std::thread first(soak, 1);
    std::thread second(soak, 2);
    first.join();
    second.join();

    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(counts[quick] + counts[timeout] + counts[grandchild] + counts[flood], 10'000);
    EXPECT_EQ(counts[timeout].load(), 1000);
    EXPECT_EQ(counts[grandchild].load(), 1000);
    EXPECT_EQ(counts[flood].load(), 1000);

    // Given-up children get their termination grace before the kill and the reaping.
    const double settle = CommandRunner::terminationGraceSeconds + 10;
    EXPECT_TRUE(
        eventually([] { return quellin::testing::childrenOfThisProcess().empty(); }, settle))
        << quellin::testing::childrenOfThisProcess().size() << " children left";
    EXPECT_TRUE(
        eventually([&] { return quellin::testing::liveProcessesMarked(marker).empty(); }, settle))
        << quellin::testing::liveProcessesMarked(marker).size() << " started processes still alive";
    EXPECT_EQ(quellin::testing::openDescriptorCount(), descriptorsBefore);
}

// One check a minute for a day, on a Mac whose tools answer at once, with the clock moved
// so every cache expires as it would.
TEST(Soak, ASimulatedDayOfChecksHoldsMemoryAndDescriptorsSteady) {
    const quellin::testing::TemporaryFolder folder("soak-day");
    const auto instant = folder / "instant";
    // Every tool run of one collection on the example, answered by the static stand-in.
    const auto learned = quellin::testing::makeInstantMac(
        fs::path(QUELLIN_SOURCE_DIR) / "examples/macs/mac-mini-ready", instant, INSTANT_TOOL);
    ASSERT_GE(learned.size(), 12u);

    const SimulatedSystem mac(instant.string());
    MemoryPreferenceStore store;
    const Preferences preferences(store);
    CollectorCaches caches;
    Time now = timeFromUnixSeconds(1'797'000'000);
    // The outcome of every check, not its wording: day counts in titles move with the clock.
    auto outcome = [](const Report& report) {
        std::vector<std::pair<CheckID, Level>> levels;
        for (const auto& result : report.results) {
            levels.emplace_back(result.id, result.level);
        }
        return levels;
    };
    const auto expected = outcome(snapshot(mac, preferences, caches, Lang::en, now).report);

    constexpr int warmUp = 60;
    std::size_t residentAfterWarmUp = 0;
    std::size_t descriptorsAfterWarmUp = 0;
    int differing = 0;
    for (int minute = 1; minute <= 1440; ++minute) {
        now = addSeconds(now, 60);
        const auto taken =
            snapshot(mac, preferences, caches, minute % 2 != 0 ? Lang::ja : Lang::en, now);
        if (outcome(taken.report) != expected) {
            differing += 1;
        }
        if (minute == warmUp) {
            residentAfterWarmUp = residentBytes();
            descriptorsAfterWarmUp = quellin::testing::openDescriptorCount();
        }
    }
    const auto growth =
        static_cast<long long>(residentBytes()) - static_cast<long long>(residentAfterWarmUp);
    RecordProperty("residentGrowthBytes", std::to_string(growth));
    std::cout << "resident memory after warm-up: " << residentAfterWarmUp / 1024
              << " KiB, growth over the day: " << growth / 1024 << " KiB\n";
    EXPECT_EQ(differing, 0) << "every check of the day reads the same Mac";
#if defined(__SANITIZE_ADDRESS__)
    // The address sanitizer's allocator keeps freed memory for itself, so only an
    // unsanitized build can show whether the program's own memory grows.
    std::cout << "memory growth is judged in the unsanitized soak run\n";
#else
    EXPECT_LE(growth, 1024 * 1024);
#endif
    EXPECT_EQ(quellin::testing::openDescriptorCount(), descriptorsAfterWarmUp);
    EXPECT_TRUE(eventually([] { return quellin::testing::childrenOfThisProcess().empty(); }, 5));
}
