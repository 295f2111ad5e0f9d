/*
 * Checks the typed settings layer by working one side of it and looking at the other, with a
 * MemoryPreferenceStore in between. Setters are judged by the raw values they leave under each
 * key, and getters by what they make of raw values placed there, including ones of the wrong type
 * or range. Preferences writes through to the store object it was built on, so that object has to
 * outlive it. Malformed data counts as absent and is not reported as an error.
 */
#include "core/settings/Preferences.h"

#include <gtest/gtest.h>

using namespace quellin;

namespace {

// Makes the std::string explicitly, so the value is stored as text.
PlistValue text(const char* value) {
    return PlistValue{std::string(value)};
}

// Keeps the names in the order given, so comparing with such a list also checks the order in which
// they were stored.
PlistValue list(std::initializer_list<const char*> names) {
    PlistArray items;
    for (const char* name : names) {
        items.push_back(text(name));
    }
    return PlistValue{items};
}

// A whole second, so the integer and the floating-point form of the same number both convert to
// exactly this time.
const Time when = timeFromUnixSeconds(1'765'000'000);

} // namespace

// Against an empty store, switches read as off, lists as empty and everything else as absent. An
// absent value stays distinguishable from a stored one because those getters return an optional.
TEST(Preferences, EveryKeyDefaultsWhenMissing) {
    MemoryPreferenceStore store;
    const Preferences preferences(store);
    EXPECT_FALSE(preferences.otherWayIn());
    EXPECT_EQ(preferences.cardAddress(), std::nullopt);
    EXPECT_EQ(preferences.rehearsedAt(), std::nullopt);
    EXPECT_EQ(preferences.keyDepositedAt(), std::nullopt);
    EXPECT_FALSE(preferences.notifyProblems());
    EXPECT_EQ(preferences.announcedUpdate(), std::nullopt);
    EXPECT_FALSE(preferences.restartTailscale());
    EXPECT_EQ(preferences.lastTailscaleRecovery(), std::nullopt);
    EXPECT_TRUE(preferences.announcedProblems().empty());
    EXPECT_TRUE(preferences.acceptedWarnings().empty());
}

TEST(Preferences, WritesTheStoredFormsUnderTheirKeys) {
    MemoryPreferenceStore store;
    Preferences preferences(store);
    EXPECT_TRUE(preferences.setOtherWayIn(true));
    EXPECT_TRUE(preferences.setCardAddress("192.168.1.20"));
    EXPECT_TRUE(preferences.setRehearsedAt(when));
    EXPECT_TRUE(preferences.setNotifyProblems(true));
    EXPECT_TRUE(preferences.setAnnouncedUpdate("macOS 27.3"));
    EXPECT_TRUE(preferences.setRestartTailscale(true));
    // One record is spread over two keys, the action's name and the time, which are checked
    // separately below.
    EXPECT_TRUE(preferences.setLastTailscaleRecovery(
        Preferences::TailscaleRecoveryRecord{TailscaleRecovery::Action::connect, when}));
    // Given out of alphabetical order on purpose: the stored list has to come out as disk, sleep
    // whatever order the caller used.
    EXPECT_TRUE(preferences.setAnnouncedProblems({CheckID::sleep, CheckID::disk}));
    EXPECT_TRUE(
        preferences.setAcceptedWarnings({CheckID::osUpdate, CheckID::door, CheckID::tailscaleKey}));

    // Reads the raw store, because a getter and a setter that agreed on a wrong key or form would
    // pass a plain round trip.
    EXPECT_EQ(store.value("otherWayIn"), PlistValue{true});
    EXPECT_EQ(store.value("cardAddress"), text("192.168.1.20"));
    EXPECT_EQ(store.value("rehearsedAt"), PlistValue{when});
    EXPECT_EQ(store.value("notifyProblems"), PlistValue{true});
    EXPECT_EQ(store.value("announcedUpdate"), text("macOS 27.3"));
    EXPECT_EQ(store.value("restartTailscale"), PlistValue{true});
    EXPECT_EQ(store.value("lastTailscaleRecoveryAction"), text("connect"));
    EXPECT_EQ(store.value("lastTailscaleRecoveryAt"), PlistValue{when});
    EXPECT_EQ(store.value("announcedProblems"), list({"disk", "sleep"})) << "sorted by text";
    EXPECT_EQ(store.value("acceptedWarnings"), list({"door", "osUpdate", "tailscaleKey"}));

    EXPECT_TRUE(preferences.otherWayIn());
    EXPECT_EQ(preferences.rehearsedAt(), when);
    EXPECT_EQ(preferences.lastTailscaleRecovery()->action, TailscaleRecovery::Action::connect);
    // Compared as a set, since the getter's result is about membership, while the order matters
    // only in the stored list.
    EXPECT_EQ(preferences.announcedProblems(), (CheckIDSet{CheckID::sleep, CheckID::disk}));
}

TEST(Preferences, SettingAbsentRemovesTheKeys) {
    MemoryPreferenceStore store;
    Preferences preferences(store);
    // The keys are filled first, as removing them from an empty store would prove nothing.
    preferences.setRehearsedAt(when);
    preferences.setAnnouncedUpdate("x");
    preferences.setCardAddress("192.168.1.20");
    preferences.setLastTailscaleRecovery(
        Preferences::TailscaleRecoveryRecord{TailscaleRecovery::Action::launch, when});
    preferences.setRehearsedAt(std::nullopt);
    preferences.setAnnouncedUpdate(std::nullopt);
    preferences.setCardAddress(std::nullopt);
    // A single absent record has to clear both of its keys, the action and the time.
    preferences.setLastTailscaleRecovery(std::nullopt);
    for (const char* key : {"rehearsedAt", "announcedUpdate", "cardAddress",
                            "lastTailscaleRecoveryAction", "lastTailscaleRecoveryAt"}) {
        EXPECT_EQ(store.value(key), std::nullopt) << key;
    }
}

TEST(Preferences, WrongTypesReadAsDefaults) {
    MemoryPreferenceStore store;
    // An empty array is the wrong type for each of these keys, so one value serves them all.
    for (const char* key : {"otherWayIn", "notifyProblems", "restartTailscale", "rehearsedAt",
                            "cardAddress", "announcedUpdate", "keyDepositedAt"}) {
        store.setValue(key, PlistValue{PlistArray{}});
    }
    // "disk" is a valid check name, but a lone text is not a list and must not be taken for a list
    // of one.
    store.setValue("announcedProblems", text("disk"));
    store.setValue("acceptedWarnings", PlistValue{std::int64_t{3}});
    const Preferences preferences(store);
    EXPECT_FALSE(preferences.otherWayIn());
    EXPECT_FALSE(preferences.notifyProblems());
    EXPECT_FALSE(preferences.restartTailscale());
    EXPECT_EQ(preferences.rehearsedAt(), std::nullopt);
    EXPECT_EQ(preferences.cardAddress(), std::nullopt);
    EXPECT_EQ(preferences.announcedUpdate(), std::nullopt);
    EXPECT_EQ(preferences.keyDepositedAt(), std::nullopt);
    EXPECT_TRUE(preferences.announcedProblems().empty());
    EXPECT_TRUE(preferences.acceptedWarnings().empty());

    // Here the type decides: text that a person would read as a date still counts as absent.
    store.setValue("rehearsedAt", text("2025-12-06"));
    EXPECT_EQ(preferences.rehearsedAt(), std::nullopt) << "a date written as text is not a date";
    store.setValue("otherWayIn", PlistValue{std::int64_t{1}});
    EXPECT_FALSE(preferences.otherWayIn()) << "only a stored truth value counts";
}

TEST(Preferences, KeyDepositedAtIsAPositiveNumberOfSeconds) {
    // `stored` is optional so that the missing case can go through the same setValue call; an
    // absent value leaves the key unset.
    struct Case {
        const char* name;
        std::optional<PlistValue> stored;
        std::optional<Time> expected;
    };
    // This key holds seconds since the epoch as a number, integer or real, unlike rehearsedAt,
    // which holds a date. Hence a date object is refused here, and so are zero, negative numbers
    // and digits stored as text.
    const std::vector<Case> cases{
        {"missing", std::nullopt, std::nullopt},
        {"zero", PlistValue{std::int64_t{0}}, std::nullopt},
        {"negative", PlistValue{std::int64_t{-1765000000}}, std::nullopt},
        {"integer", PlistValue{std::int64_t{1765000000}}, when},
        {"real", PlistValue{1765000000.0}, when},
        {"text", text("1765000000"), std::nullopt},
        {"date object", PlistValue{when}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryPreferenceStore store;
        store.setValue("keyDepositedAt", c.stored);
        EXPECT_EQ(Preferences(store).keyDepositedAt(), c.expected);
    }
}

TEST(Preferences, LastRecoveryNeedsAKnownActionAndADate) {
    // Only presence is compared, because these cases are about when a record counts as complete.
    struct Case {
        const char* name;
        std::optional<PlistValue> action, at;
        bool present;
    };
    // Each failing case spoils one half and keeps the other good, which shows that both are
    // required. The action must match exactly, so "Launch" is unknown although "launch" is
    // accepted.
    const std::vector<Case> cases{
        {"launch", text("launch"), PlistValue{when}, true},
        {"connect", text("connect"), PlistValue{when}, true},
        {"unknown action", text("restart"), PlistValue{when}, false},
        {"capitalised", text("Launch"), PlistValue{when}, false},
        {"no date", text("launch"), std::nullopt, false},
        {"date as text", text("launch"), text("2025-12-06T05:46:40Z"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryPreferenceStore store;
        // Written as raw values, because the setter takes a typed record and could not produce
        // these broken halves.
        store.setValue("lastTailscaleRecoveryAction", c.action);
        store.setValue("lastTailscaleRecoveryAt", c.at);
        EXPECT_EQ(Preferences(store).lastTailscaleRecovery().has_value(), c.present);
    }
}

TEST(Preferences, CheckListsDropNamesThatAreNotChecks) {
    MemoryPreferenceStore store;
    // The unknown name stands between two good ones, so a reader that stopped at the first bad
    // entry would lose "sleep".
    store.setValue("announcedProblems", list({"disk", "nonsense", "sleep"}));
    // One good name, one entry that is not text, and one whose capital letter keeps it from
    // matching "disk". Only osUpdate may remain, and the bad entries must not discard the whole
    // list.
    PlistArray mixed{text("osUpdate"), PlistValue{std::int64_t{4}}, text("Disk")};
    store.setValue("acceptedWarnings", PlistValue{mixed});
    const Preferences preferences(store);
    EXPECT_EQ(preferences.announcedProblems(), (CheckIDSet{CheckID::disk, CheckID::sleep}));
    EXPECT_EQ(preferences.acceptedWarnings(), CheckIDSet{CheckID::osUpdate});
}
