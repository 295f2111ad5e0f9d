// How long collections reuse the relay path and the pending-updates listing.

#include "core/collect/CollectorCaches.h"

#include "core/collect/Collector.h"
#include "tests/core/CollectorFixture.h"

#include <gtest/gtest.h>

using namespace quellin;
using namespace quellin::testing;

namespace {

class PendingUpdatesCacheTest : public CollectorFixture {};

// The listing reports an update once and none afterwards, so the value itself shows whether the
// tool ran again. The script remembers its first run through a marker file beside itself, which
// lasts from one snapshot to the next.
TEST_F(PendingUpdatesCacheTest, PendingUpdatesAreReadAtMostEveryTenMinutes) {
    // The first listing names one update; any later one would say there is none.
    mac.tool(
        "/usr/sbin/softwareupdate",
        "[ \"$*\" = '--list --no-scan' ] || exit 64\n"
        "echo 'Software Update Tool' >&2\n"
        "if [ -e \"${0%/*}/listed\" ]; then echo 'No new software available.' >&2; exit 0; fi\n"
        ": > \"${0%/*}/listed\"\n"
        "echo '* Label: macOS Tahoe 26.3-25D125'\n"
        "printf '\\tTitle: macOS Tahoe 26.3, Version: 26.3, Size: 7340912KiB, Recommended: YES, "
        "Action: restart, \\n'");
    const std::vector<PendingUpdate> first{
        {"macOS Tahoe 26.3-25D125", "macOS Tahoe 26.3", "26.3", true}};
    EXPECT_EQ(snapshot().facts.pendingUpdates, first);
    clock.advance(599);
    EXPECT_EQ(snapshot().facts.pendingUpdates, first) << "still the cached listing";
    // Each snapshot starts a new recording, so this counts only the runs of the latest one.
    EXPECT_EQ(system->count("/usr/sbin/softwareupdate"), 0u);
    clock.advance(2);
    // 599 + 2 = 601 seconds after the listing, just past its ten minutes.
    EXPECT_EQ(snapshot().facts.pendingUpdates, std::vector<PendingUpdate>{});
    EXPECT_EQ(system->count("/usr/sbin/softwareupdate"), 1u);
}

TEST_F(PendingUpdatesCacheTest, AFailedUpdateListingIsCachedAsAbsentToo) {
    answeringTool(mac, "/usr/sbin/softwareupdate", "--list --no-scan",
                  "No new software available.\n");
    std::size_t runs = 0;
    // Stands for a run that ends without a result, and counts how often the listing was tried.
    const auto timesOut = [&](const ToolRun& run) {
        if (run.path != "/usr/sbin/softwareupdate") {
            return false;
        }
        ++runs;
        return true;
    };
    // One recording serves the whole test instead of one per snapshot, so its counts add up and
    // the failure stays in place between collections.
    system.emplace(mac);
    system->givesNothing = timesOut;
    const Collector collector(*system, caches, clock.clock());
    // Absent means the listing could not be read; an empty list, as at the end, means it was read
    // and named no updates.
    EXPECT_EQ(collector.collect().pendingUpdates, std::nullopt);
    clock.advance(300);
    EXPECT_EQ(collector.collect().pendingUpdates, std::nullopt);
    EXPECT_EQ(runs, 1u) << "no second listing within ten minutes";
    clock.advance(301);
    system->givesNothing = nullptr;
    EXPECT_EQ(collector.collect().pendingUpdates, std::vector<PendingUpdate>{});
    // The failed run is recorded as well, so this is one failure plus one success.
    EXPECT_EQ(system->count("/usr/sbin/softwareupdate"), 2u);
}

TEST(CollectorCaches, ReadingsAreYoungOnlyWithinTheirLifetimeAndNeverFromTheFuture) {
    CollectorCaches caches;
    const Time measured = timeFromUnixSeconds(1'800'000'000);
    caches.storeRelayPath("100.64.0.1", RelayPath::local, measured);
    caches.storeRelayPath("100.64.0.2", RelayPath::unconfirmed, measured);
    caches.storePendingUpdates({std::nullopt}, measured);
    // A lifetime ends exactly at its limit: a local path is reused at 59.9 s but not at 60, an
    // unconfirmed one at 19.9 s but not at 20, and the updates at 599.9 s but not at 600. A
    // reading one second in the future, as after the clock was set back, is not used either.
    const std::vector<std::tuple<double, std::optional<RelayPath>, std::optional<RelayPath>, bool>>
        cases{
            // seconds after the reading, relay .1, relay .2, updates reused
            {0, RelayPath::local, RelayPath::unconfirmed, true},
            {19.9, RelayPath::local, RelayPath::unconfirmed, true},
            {20, RelayPath::local, std::nullopt, true},
            {59.9, RelayPath::local, std::nullopt, true},
            {60, std::nullopt, std::nullopt, true},
            {599.9, std::nullopt, std::nullopt, true},
            {600, std::nullopt, std::nullopt, false},
            {-1, std::nullopt, std::nullopt, false},
        };
    for (const auto& [after, first, second, updatesReused] : cases) {
        SCOPED_TRACE(after);
        const Time now = addSeconds(measured, after);
        EXPECT_EQ(caches.relayPath("100.64.0.1", now), first);
        EXPECT_EQ(caches.relayPath("100.64.0.2", now), second);
        // Paths are kept per address; this one was never stored.
        EXPECT_EQ(caches.relayPath("100.64.0.3", now), std::nullopt);
        EXPECT_EQ(caches.pendingUpdates(now).has_value(), updatesReused);
    }
    EXPECT_EQ(caches.pendingUpdates(measured), CollectorCaches::PendingUpdatesReading{std::nullopt})
        << "an absent listing is a reading of its own";
}

} // namespace
