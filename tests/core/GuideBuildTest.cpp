/*
 * Checks how Guide::build turns facts, an identity, a language and a time into a guide. FileVault,
 * automatic login, the chip and the macOS version settle the situation, and the situation decides
 * which other parts are filled. The helpers at the top supply facts for a Mac with everything
 * ready, and each test changes the few that matter to it. Headlines and summaries are compared
 * word for word, while steps, card and rehearsal are mostly compared with what their own Guide
 * functions return. Tests that print a date fix the time zone first.
 */
#include "core/entry/Samples.h"
#include "core/guide/Guide.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

using namespace quellin;

namespace {

// Handed to build as the current time, so the results don't depend on the clock. It is 05:46:40
// UTC on 2025-12-06.
const Time now = timeFromUnixSeconds(1'765'000'000);
const LocalIdentity ann{"ann", "Studio", "192.168.1.5", "192.168.1.0/24"};

// The chip and version qualify for an SSH unlock, so the argument alone picks the branch: true
// gives sshUnlock and nullopt gives unknown. Automatic login stays unset, which makes false a
// loginWindow.
Facts fileVault(std::optional<bool> on) {
    Facts facts;
    facts.fileVaultOn = on;
    facts.isAppleSilicon = true;
    facts.osMajor = 26;
    facts.osMinor = 2;
    return facts;
}

// FileVault on, Apple silicon, macOS 26.2 on Ethernet, Remote Login on and a relay at home.
Facts sshUnlockFacts() {
    auto facts = fileVault(true);
    // Remote Login, the wired network and the relay are what the three steps depend on. With all
    // of them set, 3 of 3 are ready, and the headline test takes them away one by one.
    facts.remoteLoginOn = true;
    facts.wiredNetwork = true;
    facts.tailscale = TailscaleState::running("Running", true);
    facts.homeRelayFound = true;
    facts.homeRelayName = "pi";
    facts.homeRelayPath = RelayPath::local;
    facts.screenSharingOn = true;
    facts.localAddress = "192.168.1.5";
    return facts;
}

TEST(GuideBuildTest, SituationFollowsFileVaultAutoLoginAndTheMac) {
    struct Case {
        const char* name;
        std::optional<bool> fileVaultOn;
        std::optional<bool> autoLogin;
        bool appleSilicon;
        int osMajor;
        int osMinor;
        GuideSituation expected;
    };
    // FileVault is asked first: while it is unknown, even automatic login on a capable Mac changes
    // nothing. When it is off, only a known automatic login gives comesBack. When it is on,
    // automatic login no longer matters and the chip and major version decide, so 25.9 is refused
    // whatever its minor.
    const Case cases[] = {
        {"FileVault unknown", std::nullopt, true, true, 27, 0, GuideSituation::unknown},
        {"off, automatic login", false, true, true, 27, 0, GuideSituation::comesBack},
        {"off, no automatic login", false, false, true, 27, 0, GuideSituation::loginWindow},
        {"off, automatic login unknown", false, std::nullopt, true, 27, 0,
         GuideSituation::loginWindow},
        {"on, Apple silicon, 26.0", true, false, true, 26, 0, GuideSituation::sshUnlock},
        {"on, Apple silicon, 27.2", true, true, true, 27, 2, GuideSituation::sshUnlock},
        {"on, Apple silicon, 25.9", true, false, true, 25, 9, GuideSituation::cannotUnlock},
        {"on, Intel, 26.0", true, false, false, 26, 0, GuideSituation::cannotUnlock},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Facts facts;
        facts.fileVaultOn = c.fileVaultOn;
        facts.autoLoginSet = c.autoLogin;
        facts.isAppleSilicon = c.appleSilicon;
        facts.osMajor = c.osMajor;
        facts.osMinor = c.osMinor;
        for (const auto lang : {Lang::en, Lang::ja}) {
            EXPECT_EQ(Guide::build(facts, ann, lang, now).situation, c.expected);
        }
    }
}

// Opening paragraph shared by the two situations with FileVault on, cannotUnlock and sshUnlock.
// The tests append the part that differs after a blank line.
const std::string fileVaultOnEn =
    "FileVault (disk encryption) is on, so after a restart caused by an update or a power cut, "
    "startup stops until someone types the password. At that screen Tailscale, remote desktop apps "
    "and Screen Sharing are not running.";
const std::string fileVaultOnJa =
    "この Mac は "
    "FileVault（ディスクの暗号化）がオンなので、アップデートや停電で再起動すると、誰かがパスワード"
    "を入れるまで起動が止まります。その画面では、Tailscale "
    "もリモート操作アプリも画面共有も動いていません。";

TEST(GuideBuildTest, HeadlineAndSummaryOfEachSituationWithoutSSH) {
    struct Case {
        const char* name;
        Facts facts;
        std::string headlineEn;
        std::string summaryEn;
        std::string headlineJa;
        std::string summaryJa;
    };
    Facts comesBack = fileVault(false);
    comesBack.autoLoginSet = true;
    // Only the chip changes, so macOS 26.2 would still qualify and the Intel processor is the sole
    // reason for cannotUnlock.
    Facts intel = fileVault(true);
    intel.isAppleSilicon = false;
    const Case cases[] = {
        {"unknown", fileVault(std::nullopt), "Could not check what happens after a restart",
         "The FileVault (disk encryption) state could not be read, so there is no telling where "
         "this Mac stops after a restart.",
         "再起動後の動きを確かめられませんでした",
         "FileVault（ディスクの暗号化）の状態を読み取れなかったので、再起動のあとこの Mac "
         "がどこで止まるかを判断できません。"},
        {"comesBack", comesBack, "This Mac comes back by itself after a restart",
         "FileVault is off and automatic login is set. After a restart it returns to the way it "
         "was with nobody touching it. The price is that the disk is unprotected if the Mac is "
         "stolen.",
         "この Mac は再起動しても自分で戻ります",
         "FileVault "
         "がオフで、自動ログインが設定されています。再起動のあと、誰も触らなくても元の状態に戻りま"
         "す。そのかわり、Mac が盗まれたときにディスクの中身を守れません。"},
        {"loginWindow", fileVault(false), "A restart stops at the login screen",
         "FileVault is off, so startup itself runs to the end. But until someone logs in, apps "
         "that start after login, such as Tailscale, are not running. Automatic login brings it "
         "back by itself. Without it, turn on Screen Sharing and keep a way onto your home "
         "network, and you can log in from outside.",
         "再起動するとログイン画面で止まります",
         "FileVault "
         "はオフなので、起動そのものは最後まで進みます。ただし誰かがログインするまで、Tailscale "
         "のようにログイン後に起動するアプリは動きません。自動ログインを設定すると自力で戻ります。"
         "設定しない場合は、画面共有をオンにして、家のネットワークに外から入る道を用意しておくと、"
         "外からログインできます。"},
        {"cannotUnlock", intel, "This Mac cannot be unlocked from outside",
         fileVaultOnEn +
             "\n\nUnlocking over the network needs a Mac with Apple silicon and macOS 26 or later. "
             "This Mac cannot do it, so avoid restarts or use one of the ways below.",
         "この Mac は外から鍵を開けられません",
         fileVaultOnJa +
             "\n\nネットワーク越しに鍵を開ける機能は、Apple シリコンの Mac と macOS 26 "
             "以降で使えます。この Mac では使えないので、再起動を避けるか、下の方法を使います。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto en = Guide::build(c.facts, ann, Lang::en, now);
        EXPECT_EQ(en.headline, c.headlineEn);
        EXPECT_EQ(en.summary, c.summaryEn);
        const auto ja = Guide::build(c.facts, ann, Lang::ja, now);
        EXPECT_EQ(ja.headline, c.headlineJa);
        EXPECT_EQ(ja.summary, c.summaryJa);
    }
}

// Every situation but sshUnlock ignores what the owner said and what the card needs, even when
// the facts carry it.
TEST(GuideBuildTest, FieldsFilledInEachSituationWithoutSSH) {
    struct Case {
        GuideSituation situation;
        std::optional<bool> fileVaultOn;
        std::optional<bool> autoLogin;
        bool appleSilicon;
        bool note;
        bool alternatives;
    };
    // The last two columns say which optional parts appear. Only loginWindow gets the note about
    // what follows, and only cannotUnlock gets the alternatives, since its summary sends the
    // reader to "the ways below".
    const Case cases[] = {
        {GuideSituation::unknown, std::nullopt, false, true, false, false},
        {GuideSituation::comesBack, false, true, true, false, false},
        {GuideSituation::loginWindow, false, false, true, true, false},
        {GuideSituation::cannotUnlock, true, false, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.situation)));
        // Starts from facts that could fill every part, so whatever is missing from the guide was
        // left out because of the situation and not for want of data.
        auto facts = sshUnlockFacts();
        facts.fileVaultOn = c.fileVaultOn;
        facts.autoLoginSet = c.autoLogin;
        facts.isAppleSilicon = c.appleSilicon;
        facts.otherWayIn = true;
        facts.rehearsedAt = now;
        facts.notedCardAddress = "192.168.1.9";
        facts.remoteApps = {"AnyDesk", "Jump Desktop Connect"};
        for (const auto lang : {Lang::en, Lang::ja}) {
            const auto guide = Guide::build(facts, ann, lang, now);
            EXPECT_EQ(guide.situation, c.situation);
            EXPECT_TRUE(guide.steps.empty());
            // With no steps at all the count is zero, and zero out of zero must not pass as ready.
            EXPECT_EQ(guide.readyCount(), 0);
            EXPECT_FALSE(guide.isReady());
            EXPECT_EQ(guide.afterUnlock.has_value(), c.note);
            if (c.note) {
                EXPECT_EQ(*guide.afterUnlock, Guide::afterUnlockNote(facts, ann, lang));
            }
            EXPECT_TRUE(guide.rehearsal.empty());
            EXPECT_EQ(guide.card, std::nullopt);
            EXPECT_EQ(guide.cardAddress, std::nullopt);
            EXPECT_EQ(guide.alternatives,
                      c.alternatives ? Guide::alternatives(lang) : std::vector<std::string>{});
            EXPECT_FALSE(guide.otherWayIn);
            EXPECT_EQ(guide.rehearsedAt, std::nullopt);
            EXPECT_EQ(guide.outdatedCardAddress, std::nullopt);
            // The one list filled in whatever the situation: AnyDesk is dropped and "Jump Desktop
            // Connect" is shortened.
            EXPECT_EQ(guide.loginScreenApps, std::vector<std::string>{"Jump Desktop"});
        }
    }
}

TEST(GuideBuildTest, SSHUnlockCarriesEveryPiece) {
    auto facts = sshUnlockFacts();
    facts.otherWayIn = true;
    facts.rehearsedAt = timeFromUnixSeconds(1'741'046'400); // 2025-03-04
    facts.remoteApps = {"Jump Desktop Connect"};
    for (const auto lang : {Lang::en, Lang::ja}) {
        SCOPED_TRACE(std::string(rawValue(lang)));
        const auto guide = Guide::build(facts, ann, lang, now);
        EXPECT_EQ(guide.situation, GuideSituation::sshUnlock);
        // The parts are compared with the functions that produce them, so this test covers how
        // build puts them together and passes its arguments on, not their wording.
        EXPECT_EQ(guide.steps, Guide::steps(facts, ann, lang, now));
        ASSERT_EQ(guide.steps.size(), 3u);
        EXPECT_EQ(guide.afterUnlock, Guide::afterUnlockNote(facts, ann, lang));
        EXPECT_EQ(guide.rehearsal.size(), 6u);
        EXPECT_EQ(guide.rehearsal, Guide::rehearsal(facts, ann, lang));
        EXPECT_EQ(guide.card, Guide::card(facts, ann, lang));
        // Two absent cards would also be equal in the line above, so the presence of one is
        // checked separately.
        EXPECT_TRUE(guide.card);
        EXPECT_EQ(guide.cardAddress, "192.168.1.5");
        EXPECT_EQ(guide.alternatives, Guide::alternatives(lang));
        EXPECT_TRUE(guide.otherWayIn);
        EXPECT_EQ(guide.rehearsedAt, facts.rehearsedAt);
        // No address was ever noted in these facts, so there is nothing that could be out of date.
        EXPECT_EQ(guide.outdatedCardAddress, std::nullopt);
        EXPECT_EQ(guide.loginScreenApps, std::vector<std::string>{"Jump Desktop"});
    }
}

TEST(GuideBuildTest, SSHUnlockSummaryCountsTheSteps) {
    // The number is the total of steps, not of those still to do: in these facts all three are
    // already in place and the text still says 3.
    EXPECT_EQ(Guide::build(sshUnlockFacts(), ann, Lang::en, now).summary,
              fileVaultOnEn +
                  "\n\nWith the 3 things below in place, you can type the password over SSH from "
                  "outside and let startup continue (a feature that arrived with macOS 26).");
    EXPECT_EQ(Guide::build(sshUnlockFacts(), ann, Lang::ja, now).summary,
              fileVaultOnJa +
                  "\n\n下の3つがそろっていれば、外から SSH "
                  "でパスワードを入れて、起動の続きを進められます（macOS 26 からの機能です）。");
}

TEST(GuideBuildTest, SSHUnlockHeadlineShowsProgressThenReadinessThenTheTrial) {
    // The headline prints a date in local time, so the zone is fixed before any guide is built.
    const quellin::testing::ScopedTimeZone zone("UTC");
    struct Case {
        const char* name;
        bool remoteLogin;
        std::optional<bool> wired;
        std::optional<bool> relayFound;
        std::optional<Time> rehearsedAt;
        std::string en;
        std::string ja;
    };
    const Time tried = timeFromUnixSeconds(1'741'046'400 + 12 * 3600); // 2025-03-04 12:00 UTC
    // Progress comes before everything else: the second case has a trial date, yet its headline
    // shows 1 of 3. An unknown network counts as not ready, which is why the first case is at 0.
    // The number to go is 3 minus the number ready.
    const Case cases[] = {
        {"nothing done", false, std::nullopt, false, std::nullopt, "0 of 3 ready (3 to go)",
         "準備 0/3（あと3つ）"},
        {"one done, tried anyway", false, true, false, tried, "1 of 3 ready (2 to go)",
         "準備 1/3（あと2つ）"},
        {"two done", true, true, false, std::nullopt, "2 of 3 ready (1 to go)",
         "準備 2/3（あと1つ）"},
        {"all done, never tried", true, true, true, std::nullopt,
         "Everything is in place. Try it once at home",
         "準備はそろいました。家で一度試してください"},
        {"all done and tried", true, true, true, tried, "You are prepared (tried 2025-03-04)",
         "準備ができています（2025-03-04 に確認）"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto facts = sshUnlockFacts();
        facts.remoteLoginOn = c.remoteLogin;
        facts.wiredNetwork = c.wired;
        facts.homeRelayFound = c.relayFound;
        facts.rehearsedAt = c.rehearsedAt;
        EXPECT_EQ(Guide::build(facts, ann, Lang::en, now).headline, c.en);
        EXPECT_EQ(Guide::build(facts, ann, Lang::ja, now).headline, c.ja);
    }
}

TEST(GuideBuildTest, TrialDateIsTheDayInTheMacsTimeZone) {
    // The moment is chosen so that the two zones disagree on the day: 20:00 UTC on 2025-03-04 plus
    // nine hours is 05:00 on the 5th in Tokyo. Formatting in UTC would print the 4th and fail.
    const quellin::testing::ScopedTimeZone zone("Asia/Tokyo");
    auto facts = sshUnlockFacts();
    facts.rehearsedAt = timeFromUnixSeconds(1'741'046'400 + 20 * 3600); // 2025-03-05 05:00 in Tokyo
    EXPECT_EQ(Guide::build(facts, ann, Lang::en, now).headline,
              "You are prepared (tried 2025-03-05)");
}

TEST(GuideBuildTest, OutdatedCardAddressOnlyWhenBothAddressesAreKnownAndDiffer) {
    struct Case {
        std::optional<std::string> noted;
        std::optional<std::string> current;
        std::optional<std::string> expected;
    };
    // The address returned is the noted one, the old one still on the card, and not the current
    // one: .20 in the first case, where the Mac now has .21.
    const Case cases[] = {
        {"192.168.1.20", "192.168.1.21", "192.168.1.20"},
        {"192.168.1.20", "192.168.1.20", std::nullopt},
        {"192.168.1.20", std::nullopt, std::nullopt},
        {std::nullopt, "192.168.1.21", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.noted.value_or("-") + " / " + c.current.value_or("-"));
        auto facts = sshUnlockFacts();
        facts.notedCardAddress = c.noted;
        facts.localAddress = c.current;
        EXPECT_EQ(Guide::build(facts, ann, Lang::en, now).outdatedCardAddress, c.expected);
    }
}

TEST(GuideBuildTest, SSHUnlockWithoutAnAddressHasNoCard) {
    const std::optional<LocalIdentity> identities[] = {
        LocalIdentity{"ann", "Studio", std::nullopt, std::nullopt},
        std::nullopt,
    };
    for (const auto& identity : identities) {
        SCOPED_TRACE(identity ? "identity without address" : "no identity");
        const auto guide = Guide::build(sshUnlockFacts(), identity, Lang::en, now);
        EXPECT_EQ(guide.situation, GuideSituation::sshUnlock);
        EXPECT_EQ(guide.card, std::nullopt);
        EXPECT_EQ(guide.cardAddress, std::nullopt);
        // Only the card is lost without an address. The rehearsal keeps its six steps and the
        // alternatives their five texts.
        EXPECT_EQ(guide.rehearsal.size(), 6u);
        EXPECT_EQ(guide.alternatives.size(), 5u);
        EXPECT_TRUE(guide.afterUnlock);
    }
}

// The four sample scenarios: one Mac on its way from nothing prepared to a trial run.
TEST(GuideBuildTest, SampleScenariosGiveSensibleGuides) {
    // The confirmed scenario prints the day of its trial, which would depend on where the test
    // runs without a fixed zone.
    const quellin::testing::ScopedTimeZone zone("UTC");
    const LocalIdentity you = Samples::identity();

    // The scenarios are fetched by name and dereferenced straight away, so Samples must keep
    // knowing these four names.
    const auto start = *Samples::facts("start", now);
    const auto partway = *Samples::facts("partway", now);
    const auto ready = *Samples::facts("ready", now);
    const auto confirmed = *Samples::facts("confirmed", now);

    struct Case {
        const char* name;
        Facts facts;
        int readyCount;
        std::string headline;
    };
    const Case cases[] = {
        {"start", start, 0, "0 of 3 ready (3 to go)"},
        {"partway", partway, 1, "1 of 3 ready (2 to go)"},
        {"ready", ready, 3, "Everything is in place. Try it once at home"},
        {"confirmed", confirmed, 3, "You are prepared (tried 2025-12-06)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto guide = Guide::build(c.facts, you, Lang::en, now);
        EXPECT_EQ(guide.situation, GuideSituation::sshUnlock);
        EXPECT_EQ(guide.readyCount(), c.readyCount);
        // Ready means all three steps are done; partway, with one, is not.
        EXPECT_EQ(guide.isReady(), c.readyCount == 3);
        EXPECT_EQ(guide.headline, c.headline);
        // The card is searched through its pointer-like access below, so a missing one has to end
        // the test here.
        ASSERT_TRUE(guide.card);
        EXPECT_EQ(guide.cardAddress, "192.168.1.20");
        // The leading spaces and the line break are part of the check: the command must end its
        // line with nothing after the address. The name and address come from the sample identity.
        EXPECT_NE(guide.card->find("   ssh you@192.168.1.20\n"), std::string::npos);
        EXPECT_EQ(guide.outdatedCardAddress, std::nullopt);
        // Guards the access on the next line in the same way.
        ASSERT_TRUE(guide.afterUnlock);
        EXPECT_TRUE(guide.afterUnlock->ok); // Screen Sharing is on in every scenario
    }
    // The relay the ready Mac found is named on its card.
    EXPECT_NE(Guide::build(ready, you, Lang::en, now).card->find("(relay: Apple TV)"),
              std::string::npos);
}

} // namespace
