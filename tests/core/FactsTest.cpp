/*
 * Pins down the answers Facts works out from its raw fields, and the JSON form and equality of the
 * small types that go with it. The rules are tried on a default Facts in which a test sets just
 * the fields its rule needs, so a rule that begins to read another field meets that field's
 * default. Many fields are optional, and the tables check that an unknown value leads to "no" or
 * to an empty list. The tests share only a fixed time and can run in any order.
 */
#include "core/model/Facts.h"

#include "core/base/JsonCoding.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace quellin;

namespace {
const Time t0 = timeFromUnixSeconds(1'765'000'000);
}

TEST(Facts, SupportsSSHUnlockNeedsAppleSiliconAndMacOS26) {
    struct Case {
        bool appleSilicon;
        int major;
        bool expected;
    };
    // Each condition fails once on its own: 27 without Apple silicon, and Apple silicon with 25,
    // the last version below the limit.
    for (const auto& c : std::vector<Case>{
             {false, 27, false}, {true, 25, false}, {true, 26, true}, {true, 27, true}}) {
        SCOPED_TRACE(c.major);
        Facts facts;
        facts.isAppleSilicon = c.appleSilicon;
        facts.osMajor = c.major;
        EXPECT_EQ(facts.supportsSSHUnlock(), c.expected);
    }
}

TEST(Facts, CardOutdatedOnlyWhenBothAddressesKnownAndDifferent) {
    using Address = std::optional<std::string>;
    struct Case {
        Address noted, local;
        bool expected;
    };
    // An address missing on either side gives false, so incomplete knowledge never marks a card as
    // outdated.
    const std::vector<Case> cases{
        {std::nullopt, "192.168.1.21", false},
        {"192.168.1.20", std::nullopt, false},
        {"192.168.1.20", "192.168.1.20", false},
        {"192.168.1.20", "192.168.1.21", true},
    };
    for (const auto& c : cases) {
        Facts facts;
        facts.notedCardAddress = c.noted;
        facts.localAddress = c.local;
        EXPECT_EQ(facts.cardOutdated(), c.expected);
    }
}

TEST(Facts, KeyHeldNeedsFileVaultAndADepositAfterBoot) {
    struct Case {
        const char* name;
        std::optional<bool> fileVault;
        std::optional<Time> deposited;
        std::optional<Time> booted;
        bool expected;
    };
    // The deposit must be strictly later than the boot: one second after t0 counts, exactly t0
    // does not. A key serves a single restart, so one left before the latest boot has been spent.
    const std::vector<Case> cases{
        {"held", true, t0 + std::chrono::seconds(1), t0, true},
        {"FileVault unknown", std::nullopt, t0 + std::chrono::seconds(1), t0, false},
        {"FileVault off", false, t0 + std::chrono::seconds(1), t0, false},
        {"deposit at boot", true, t0, t0, false},
        {"deposit before boot", true, t0 - std::chrono::seconds(1), t0, false},
        {"boot unknown", true, t0, std::nullopt, false},
        {"no deposit", true, std::nullopt, t0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Facts facts;
        facts.fileVaultOn = c.fileVault;
        facts.keyDepositedAt = c.deposited;
        facts.bootedAt = c.booted;
        EXPECT_EQ(facts.keyHeld(), c.expected);
    }
}

TEST(Facts, RestartUpdatesKeepOrderAndSkipOthers) {
    Facts facts;
    // The updates have not been set yet, and this unknown state gives an empty list, so callers
    // can loop over the result without checking first.
    EXPECT_TRUE(facts.restartUpdates().empty());
    facts.pendingUpdates = std::vector<PendingUpdate>{
        {"a", "A", "26.3", true}, {"b", "B", std::nullopt, false}, {"c", "C", "27.0", true}};
    const auto restarting = facts.restartUpdates();
    // Stops the test before the two index accesses below could run past the end.
    ASSERT_EQ(restarting.size(), 2u);
    EXPECT_EQ(restarting[0].label, "a");
    EXPECT_EQ(restarting[1].label, "c");
}

TEST(Facts, LoginScreenAppsUseTheShortNames) {
    Facts facts;
    // Only one of the three is an app for the login screen. It loses its "Connect", and the other
    // two are dropped.
    facts.remoteApps = {"AnyDesk", "Jump Desktop Connect", "Parsec"};
    EXPECT_EQ(facts.loginScreenApps(), std::vector<std::string>{"Jump Desktop"});
}

TEST(Facts, PasswordScreenJoinsWiFiFromMacOS26Point5) {
    // Major and minor are compared together: 27.0 passes although its minor is below 5, and 25.9
    // fails although its minor is above it.
    const std::vector<std::tuple<int, int, bool>> cases{
        {26, 4, false}, {26, 5, true}, {27, 0, true}, {25, 9, false}};
    for (const auto& [major, minor, expected] : cases) {
        Facts facts;
        facts.osMajor = major;
        facts.osMinor = minor;
        EXPECT_EQ(facts.passwordScreenJoinsWiFi(), expected) << major << "." << minor;
    }
}

TEST(PendingUpdate, IsMajorUpgradeReadsTheFirstNonEmptyPiece) {
    // Measured against a running macOS 26. Empty pieces are skipped, so ".27" reads as 27, while
    // "..." has no piece at all. The piece must be a number throughout: "27a.1" gives false, not
    // 27.
    const std::vector<std::pair<std::optional<std::string>, bool>> cases{
        {"27.1", true}, {"26.3", false}, {"27", true},   {std::nullopt, false}, {"beta", false},
        {".27", true},  {"", false},     {"...", false}, {"27a.1", false},
    };
    for (const auto& [version, expected] : cases) {
        SCOPED_TRACE(version.value_or("(absent)"));
        const PendingUpdate update{"label", "title", version, true};
        EXPECT_EQ(update.isMajorUpgrade(26), expected);
    }
}

TEST(FactsCoding, IdentityAndUpdateUseTheirKeysAndLeaveAbsentOut) {
    // The absent second value must leave no key behind, not a null. The expected text lists its
    // keys alphabetically because nlohmann::json sorts object keys by default, whatever the order
    // of the fields.
    const LocalIdentity identity{"ann", std::nullopt, "192.168.1.20", "192.168.1.0/24"};
    const nlohmann::json identityJson = identity;
    EXPECT_EQ(identityJson.dump(),
              R"({"address":"192.168.1.20","subnet":"192.168.1.0/24","userName":"ann"})");
    EXPECT_EQ(identityJson.get<LocalIdentity>(), identity);

    const PendingUpdate update{"macOS Tahoe 26.3-25D5", "macOS Tahoe 26.3", std::nullopt, true};
    const nlohmann::json updateJson = update;
    EXPECT_EQ(updateJson.dump(),
              R"({"label":"macOS Tahoe 26.3-25D5","restarts":true,"title":"macOS Tahoe 26.3"})");
    EXPECT_EQ(updateJson.get<PendingUpdate>(), update);

    EXPECT_EQ(nlohmann::json(RelayPath::elsewhere).dump(), R"("elsewhere")");
    // An unknown name and a value of the wrong type both surface as the project's own
    // DecodingError, so callers have one exception to catch. The cast to void discards the result
    // on purpose.
    EXPECT_THROW((void)nlohmann::json("nearby").get<RelayPath>(), coding::DecodingError);
    EXPECT_THROW((void)nlohmann::json(1).get<RelayPath>(), coding::DecodingError);
    EXPECT_THROW((void)nlohmann::json::parse(R"({"userName":3})").get<LocalIdentity>(),
                 coding::DecodingError);
}

TEST(TailscaleState, ComparesPayloadsFieldByField) {
    const auto a = TailscaleState::running("Running", true, t0, {"warning"});
    EXPECT_EQ(a, TailscaleState::running("Running", true, t0, {"warning"}));
    EXPECT_NE(
        a, TailscaleState::running("Running", true, t0 + std::chrono::nanoseconds(1), {"warning"}));
    EXPECT_NE(a, TailscaleState::running("Running", false, t0, {"warning"}));
    EXPECT_NE(TailscaleState::notRunning(), TailscaleState::notInstalled());
    EXPECT_EQ(TailscaleState::unreadable(), TailscaleState::unreadable());
    // asRunning() returns a pointer that is null in any state but running, as the next line shows,
    // so other callers must test it before use.
    EXPECT_EQ(a.asRunning()->backendState, "Running");
    EXPECT_EQ(TailscaleState::notRunning().asRunning(), nullptr);
}
