/*
 * Checks two results about a Mac left on its own: how long its Tailscale key lasts and how much
 * disk space is free. The helpers at the top build the input Facts and the full expected
 * CheckResult, and the tables pair the two around each limit. Time is passed in as an argument, so
 * the day counts do not depend on the clock. The key check may give no result at all, while the
 * disk check gives one even when the free space is unknown.
 */
#include "core/checks/AwayChecks.h"

#include "tests/core/CheckResultPrinter.h"

#include <chrono>
#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using namespace quellin;
using namespace std::chrono_literals;

namespace {

// An arbitrary fixed moment; the cases are offsets from it.
const Time now = timeFromUnixSeconds(1'765'000'000);

// Fills in the group shared by both checks. Results that are ok or info leave the last two
// arguments out; those that warn or fail bring a fix, and the disk warning a settings link too.
CheckResult awayResult(CheckID id, Level level, std::string title, std::string detail,
                       std::optional<std::string> fix = std::nullopt,
                       std::optional<std::string> settingsURL = std::nullopt) {
    return expectedResult(id, CheckGroup::away, level, std::move(title), std::move(detail),
                          std::move(fix), std::move(settingsURL));
}

// The other facts keep their defaults, so the outcome rests on the Tailscale state.
Facts tailscaleFacts(TailscaleState state) {
    Facts facts;
    facts.tailscale = std::move(state);
    return facts;
}

// Tailscale connected, with the key expiring at `expiry` (or never).
Facts keyFacts(std::optional<Time> expiry) {
    return tailscaleFacts(TailscaleState::running("Running", true, expiry));
}

Facts diskFacts(std::optional<std::int64_t> freeBytes) {
    Facts facts;
    facts.diskFreeBytes = freeBytes;
    return facts;
}

const std::string renewKeyEn =
    "In the Tailscale admin console (Machines), pick this Mac and choose \"Disable key expiry\". "
    "Logging in again also renews the key.";
const std::string renewKeyJa = "Tailscale の管理画面（Machines）でこの Mac を選び、「Disable key "
                               "expiry」を選びます。ログインし直しても延長できます。";

CheckResult keyExpired(Lang lang) {
    return lang == Lang::ja
               ? awayResult(
                     CheckID::tailscaleKey, Level::fail, "Tailscale の鍵が期限切れ",
                     "鍵の期限が切れています。ログインし直すまで Tailscale 経由で届きません。",
                     renewKeyJa)
               : awayResult(CheckID::tailscaleKey, Level::fail, "Tailscale key has expired",
                            "The key has expired. This Mac cannot be reached over Tailscale until "
                            "you log in again.",
                            renewKeyEn);
}

// English only; the Japanese warning is written out in its own table.
CheckResult keyExpiresIn(int days) {
    return awayResult(
        CheckID::tailscaleKey, Level::warn,
        "Tailscale key expires in " + std::to_string(days) + " days",
        "When it runs out, this Mac drops off your tailnet without anyone touching it.",
        renewKeyEn);
}

CheckResult keyValidFor(std::int64_t days) {
    return awayResult(CheckID::tailscaleKey, Level::ok,
                      "Tailscale key is valid for " + std::to_string(days) + " more days",
                      "You will be warned here when the expiry gets close.");
}

} // namespace

TEST(AwayChecks, TailscaleKeyOnlyWhenTailscaleIsRunning) {
    struct Case {
        const char* name;
        TailscaleState state;
        bool present;
    };
    // An expiry long past would give the fail result, so the rows that expect nothing prove that
    // the state is looked at before the expiry.
    const Time past = now - 24h * 30;
    // The state word has to be exactly "Running", in that case. Being online makes no difference:
    // a key can run out on a Mac that is offline at the moment.
    const std::vector<Case> cases{
        {"not installed", TailscaleState::notInstalled(), false},
        {"not running", TailscaleState::notRunning(), false},
        {"unreadable", TailscaleState::unreadable(), false},
        {"stopped, even with an expiry in the past",
         TailscaleState::running("Stopped", false, past), false},
        {"logged out", TailscaleState::running("NeedsLogin", false, past), false},
        {"state word in lower case", TailscaleState::running("running", true, past), false},
        {"running and online", TailscaleState::running("Running", true, past), true},
        {"running but offline", TailscaleState::running("Running", false, past), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AwayChecks::tailscaleKey(tailscaleFacts(c.state), Lang::en, now).has_value(),
                  c.present);
    }
}

TEST(AwayChecks, TailscaleKeyDaysLeft) {
    struct Case {
        const char* name;
        std::optional<Time> expiry;
        CheckResult expected;
    };
    // Days are whole days, rounded down: 13 days 23 hours counts as 13 and still warns, while 14
    // full days are ok. Expired is decided on the times and not on the day count, since one
    // nanosecond left also gives 0 days but has to warn, not fail. An expiry equal to now has
    // already passed.
    const std::vector<Case> cases{
        {"never expires", std::nullopt,
         awayResult(CheckID::tailscaleKey, Level::ok, "Tailscale key never expires",
                    "Key expiry is disabled for this Mac, so it will not drop off when a key runs "
                    "out.")},
        {"expires exactly now", now, keyExpired(Lang::en)},
        {"expired a second ago", now - 1s, keyExpired(Lang::en)},
        {"a nanosecond left", now + 1ns, keyExpiresIn(0)},
        {"a second left", now + 1s, keyExpiresIn(0)},
        {"23 hours left", now + 23h, keyExpiresIn(0)},
        {"exactly one day left", now + 24h, keyExpiresIn(1)},
        {"13 days 23 hours left", now + 24h * 13 + 23h, keyExpiresIn(13)},
        {"a second short of 14 days", now + 24h * 14 - 1s, keyExpiresIn(13)},
        {"exactly 14 days", now + 24h * 14, keyValidFor(14)},
        {"14 days and a second", now + 24h * 14 + 1s, keyValidFor(14)},
        {"a year", now + 24h * 365, keyValidFor(365)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty optional is unequal to a result, so this also proves that there is one.
        EXPECT_EQ(AwayChecks::tailscaleKey(keyFacts(c.expiry), Lang::en, now), c.expected);
    }
}

TEST(AwayChecks, TailscaleKeyJapanese) {
    struct Case {
        const char* name;
        std::optional<Time> expiry;
        CheckResult expected;
    };
    // The hours are dropped here as well: 3 days and 5 hours read as 3.
    const std::vector<Case> cases{
        {"never expires", std::nullopt,
         awayResult(CheckID::tailscaleKey, Level::ok, "Tailscale の鍵に期限がない",
                    "この Mac の鍵は期限が無効になっているので、期限切れで急に切れることはありませ"
                    "ん。")},
        {"expired", now, keyExpired(Lang::ja)},
        {"three days", now + 24h * 3 + 5h,
         awayResult(CheckID::tailscaleKey, Level::warn, "Tailscale の鍵があと3日で切れる",
                    "期限が来ると、何も触っていなくても急に届かなくなります。", renewKeyJa)},
        {"ninety days", now + 24h * 90,
         awayResult(CheckID::tailscaleKey, Level::ok, "Tailscale の鍵はあと90日有効",
                    "期限が近づいたらここで知らせます。")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AwayChecks::tailscaleKey(keyFacts(c.expiry), Lang::ja, now), c.expected);
    }
}

// The furthest apart two times can be must neither overflow (the sanitizers would stop the
// test) nor flip the outcome. Ticks are nanoseconds here.
TEST(AwayChecks, TailscaleKeyAtTheEndsOfTime) {
    // The numbers below hold only for nanosecond ticks. The widest distance, 2^64 - 1 ticks, does
    // not fit a signed 64-bit count: wrapped round it would be -1 and a key with centuries left
    // would look expired. Divided by 86400 s it is 213503.98 days, so 213503.
    ASSERT_EQ(Time::duration::period::den, 1'000'000'000);
    // (2^64 - 1) ns and (2^63 - 1) ns - 1765000000 s, in whole days.
    EXPECT_EQ(AwayChecks::tailscaleKey(keyFacts(Time::max()), Lang::en, Time::min()),
              keyValidFor(213503));
    // 9223372036 s - 1765000000 s = 7458372036 s, which is 86323.75 days.
    EXPECT_EQ(AwayChecks::tailscaleKey(keyFacts(Time::max()), Lang::en, now), keyValidFor(86323));
    // The other way round the difference would wrap to +1 tick, and a key long expired would seem
    // to have time left.
    EXPECT_EQ(AwayChecks::tailscaleKey(keyFacts(Time::min()), Lang::en, Time::max()),
              keyExpired(Lang::en));
}

TEST(AwayChecks, Disk) {
    struct Case {
        const char* name;
        std::optional<std::int64_t> freeBytes;
        Lang lang;
        CheckResult expected;
    };
    // Takes the number as text, so a row states exactly how it is to be printed.
    const auto plenty = [](const std::string& gigabytes) {
        return awayResult(CheckID::disk, Level::ok, gigabytes + " GB of disk space free",
                          "The startup disk has enough room.");
    };
    const auto low = [](const std::string& gigabytes) {
        return awayResult(CheckID::disk, Level::warn,
                          "Only " + gigabytes + " GB of disk space left",
                          "When the disk fills up, apps stop and the Mac becomes unstable.",
                          "Open System Settings > General > Storage and clear out large files.",
                          "x-apple.systempreferences:com.apple.settings.Storage");
    };
    // A gigabyte is 10^9 bytes here and the count is rounded down. One byte below 10'000'000'000
    // therefore warns with 9, where rounding to nearest would print "Only 10 GB". The threshold
    // itself is still ok. Free space that could not be read is info, not a warning, and must not
    // be taken for 0 bytes. Large numbers print without separators: 2'345'678'901'234 bytes give
    // 2345.
    const std::vector<Case> cases{
        {"unreadable", std::nullopt, Lang::en,
         awayResult(CheckID::disk, Level::info, "Could not read free disk space",
                    "Free space on the startup disk could not be read.")},
        {"unreadable ja", std::nullopt, Lang::ja,
         awayResult(CheckID::disk, Level::info, "空き容量を読めなかった",
                    "起動ディスクの空き容量を取得できませんでした。")},
        {"exactly the threshold", 10'000'000'000, Lang::en, plenty("10")},
        {"one byte short", 9'999'999'999, Lang::en, low("9")},
        {"empty", 0, Lang::en, low("0")},
        {"under a gigabyte", 999'999'999, Lang::en, low("0")},
        {"no grouping separators", 2'345'678'901'234, Lang::en, plenty("2345")},
        {"largest count", std::numeric_limits<std::int64_t>::max(), Lang::en, plenty("9223372036")},
        {"plenty ja", 250'000'000'000, Lang::ja,
         awayResult(CheckID::disk, Level::ok, "空き容量は250 GB",
                    "起動ディスクに十分な空きがあります。")},
        {"low ja", 9'999'999'999, Lang::ja,
         awayResult(CheckID::disk, Level::warn, "空き容量が残り9 GB",
                    "ディスクがいっぱいになると、アプリが止まったり Mac が不安定になったりします。",
                    "システム設定の「一般」→「ストレージ」で、大きいファイルを確かめて減らします。",
                    "x-apple.systempreferences:com.apple.settings.Storage")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AwayChecks::disk(diskFacts(c.freeBytes), c.lang), c.expected);
    }
}
