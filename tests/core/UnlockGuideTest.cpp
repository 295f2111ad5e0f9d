/*
 * Covers the unlock guide as a value and as JSON. Small guides built by hand show how the done
 * flags of the steps add up to readiness and how a step turns into a CheckStep. One full guide
 * then goes to JSON and back, and broken copies of its JSON show that the reader refuses what it
 * does not know instead of filling in defaults.
 */
#include "core/model/UnlockGuide.h"

#include "core/base/JsonCoding.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace quellin;

namespace {

// Sets the plain texts and leaves the other fields at their defaults, so a test adds just what it
// is about.
GuideStep step(GuideStep::Kind kind, bool done) {
    GuideStep s;
    s.kind = kind;
    s.done = done;
    s.title = "title";
    s.goal = "goal";
    s.why = "why";
    s.found = "found";
    return s;
}

// A field left at its default could get lost in the coding and still compare equal, so the
// optional parts of the guide are filled in as well.
UnlockGuide sshGuide() {
    UnlockGuide guide;
    guide.situation = GuideSituation::sshUnlock;
    guide.headline = "1 of 3 ready";
    guide.summary = "summary";
    auto remote = step(GuideStep::Kind::remoteLogin, true);
    // One instruction has a command and the other has none, so both forms get written.
    remote.instructions = {GuideInstruction{"Connect", "ssh ann@192.168.1.20"},
                           GuideInstruction{"Type", std::nullopt}};
    remote.notes = {"a note"};
    remote.settingsURL = "x-apple.systempreferences:com.apple.Sharing-Settings.extension";
    remote.settingsLabel = "Open Sharing";
    remote.fix = "Turn it on.";
    guide.steps = {remote, step(GuideStep::Kind::network, false),
                   step(GuideStep::Kind::relay, false)};
    guide.afterUnlock =
        GuideNote{true, "After unlocking", "Use Screen Sharing.", std::nullopt, std::nullopt};
    guide.rehearsal = {GuideInstruction{"Restart", std::nullopt}};
    guide.card = "card text";
    guide.cardAddress = "192.168.1.20";
    guide.alternatives = {"Turn FileVault off"};
    guide.otherWayIn = true;
    // The half second shows whether fractions survive: it must be written as 40.5Z.
    guide.rehearsedAt = timeFromUnixSeconds(1'765'000'000.5);
    guide.outdatedCardAddress = "192.168.1.19";
    guide.loginScreenApps = {"Jump Desktop"};
    return guide;
}

} // namespace

TEST(UnlockGuide, ReadinessCountsDoneSteps) {
    UnlockGuide guide;
    // A guide without steps is not ready, although no step in it is left undone. Testing just that
    // the steps are all done would get this wrong.
    EXPECT_EQ(guide.readyCount(), 0);
    EXPECT_FALSE(guide.isReady());
    guide.steps = {step(GuideStep::Kind::remoteLogin, true), step(GuideStep::Kind::network, true),
                   step(GuideStep::Kind::relay, false)};
    EXPECT_EQ(guide.readyCount(), 2);
    EXPECT_FALSE(guide.isReady());
    guide.steps[2].done = true;
    EXPECT_EQ(guide.readyCount(), 3);
    EXPECT_TRUE(guide.isReady());
}

TEST(UnlockGuide, CheckStepJoinsFoundAndWhy) {
    auto s = step(GuideStep::Kind::relay, false);
    s.found = "A";
    s.why = "B";
    s.fix = "Fix";
    s.settingsURL = "x-apple.systempreferences:x";
    s.settingsLabel = "Open";
    s.instructions = {GuideInstruction{"not carried", std::nullopt}};
    // What was found comes first, then the reason, with an empty line between them: "A" and "B"
    // give "A\n\nB". The goal, the settings label and the instructions do not appear in the
    // result.
    EXPECT_EQ(s.checkStep(),
              (CheckStep{"title", false, "A\n\nB", "Fix", "x-apple.systempreferences:x"}));
}

TEST(UnlockGuideCoding, RoundTripsAFullGuide) {
    const auto guide = sshGuide();
    const nlohmann::json json = guide;
    // Situations and kinds are written by name, so the order of the enum values is no part of the
    // format.
    EXPECT_EQ(json["situation"], "sshUnlock");
    EXPECT_EQ(json["steps"][0]["kind"], "remoteLogin");
    EXPECT_EQ(json["steps"][0]["instructions"][0]["command"], "ssh ann@192.168.1.20");
    // An absent command leaves its key out; it is not written as null.
    EXPECT_FALSE(json["steps"][0]["instructions"][1].contains("command"));
    EXPECT_EQ(json["rehearsedAt"], "2025-12-06T05:46:40.5Z");
    EXPECT_EQ(json.get<UnlockGuide>(), guide);
}

TEST(UnlockGuideCoding, AbsentOptionalsWriteNoKeys) {
    UnlockGuide guide;
    guide.situation = GuideSituation::cannotUnlock;
    guide.headline = "h";
    guide.summary = "s";
    guide.alternatives = {"a"};
    const nlohmann::json json = guide;
    for (const char* key :
         {"card", "cardAddress", "afterUnlock", "rehearsedAt", "outdatedCardAddress"}) {
        EXPECT_FALSE(json.contains(key)) << key;
    }
    std::vector<std::string> keys;
    for (const auto& item : json.items()) {
        keys.push_back(item.key());
    }
    // The eight are situation, headline, summary, steps, rehearsal, alternatives, otherWayIn and
    // loginScreenApps. Empty lists and false are written too, because the reader fails when those
    // keys are missing.
    EXPECT_EQ(keys.size(), 8u);
    EXPECT_EQ(json.get<UnlockGuide>(), guide);
}

TEST(UnlockGuideCoding, StrictReadingFailsOnMissingOrMistypedKeys) {
    // Each case copies this and breaks one thing, so a failure points to one key. That the
    // unbroken JSON can be read is shown by the round trip test.
    const nlohmann::json good = sshGuide();
    struct Case {
        const char* name;
        nlohmann::json json;
    };
    std::vector<Case> cases;
    for (const char* key :
         {"loginScreenApps", "otherWayIn", "situation", "steps", "rehearsal", "alternatives"}) {
        auto copy = good;
        copy.erase(key);
        cases.push_back({key, copy});
    }
    auto mistyped = good;
    mistyped["otherWayIn"] = "yes";
    cases.push_back({"otherWayIn as text", mistyped});
    auto badSituation = good;
    // Differs from sshUnlock in case alone, so names must match exactly.
    badSituation["situation"] = "SSHUnlock";
    cases.push_back({"unknown situation", badSituation});
    auto numericSituation = good;
    numericSituation["situation"] = 4;
    cases.push_back({"situation as number", numericSituation});
    auto stepsAsText = good;
    stepsAsText["steps"] = "none";
    cases.push_back({"steps as text", stepsAsText});
    auto mistypedStep = good;
    mistypedStep["steps"][0]["done"] = "yes";
    cases.push_back({"step with done as text", mistypedStep});
    // An optional key may be absent, but a value of the wrong type is an error and is not read as
    // absent.
    auto mistypedOptional = good;
    mistypedOptional["card"] = 7;
    cases.push_back({"card as number", mistypedOptional});
    auto badKind = good;
    badKind["steps"][1]["kind"] = "wifi";
    cases.push_back({"unknown step kind", badKind});
    auto badDate = good;
    badDate["rehearsedAt"] = "yesterday";
    cases.push_back({"unreadable date", badDate});
    auto stepWithoutSelfDeclared = good;
    stepWithoutSelfDeclared["steps"][0].erase("selfDeclared");
    cases.push_back({"step without selfDeclared", stepWithoutSelfDeclared});
    auto noteWithoutOk = good;
    noteWithoutOk["afterUnlock"].erase("ok");
    cases.push_back({"note without ok", noteWithoutOk});

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Missing keys, wrong types, unknown names and unreadable dates all have to arrive as this
        // one error type, also from inside a step or a note.
        EXPECT_THROW((void)c.json.get<UnlockGuide>(), coding::DecodingError);
    }
}
