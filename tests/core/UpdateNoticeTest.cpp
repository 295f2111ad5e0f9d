/*
 * Checks how pending updates become a notice. The updates that need a restart form a key, and
 * comparing that key with the one announced last decides whether to speak up again. The same
 * updates supply the names shown in the notice, while updates without a restart count in neither.
 */
#include "core/alerts/UpdateNotice.h"

#include <gtest/gtest.h>

using namespace quellin;

namespace {

using Updates = std::vector<PendingUpdate>;

PendingUpdate update(std::string label, std::string title, bool restarts) {
    return {std::move(label), std::move(title), std::nullopt, restarts};
}

const Updates none{};
const Updates noRestart{update("Safari-18.5", "Safari", false)};
const Updates one{update("Safari-18.5", "Safari", false),
                  update("macOS-15.5", "macOS Sequoia 15.5", true)};
// The update without a restart stands between two that need one, so counting it by mistake would
// give "2 more" instead of "1 more".
const Updates two{update("macOS-15.5", "macOS Sequoia 15.5", true),
                  update("Safari-18.5", "Safari", false),
                  update("Firmware-2", "Firmware Update", true)};
// By label the list runs B, A, C, so the first update in the list is not the first one when
// sorted.
const Updates three{update("B-1", "Second", true), update("A-2", "First", true),
                    update("C-3", "Third", true)};

} // namespace

TEST(UpdateNotice, KeyIsTheSortedRestartLabels) {
    // With no update that restarts there is no key at all, as opposed to an empty one.
    EXPECT_EQ(UpdateNotice::key(none), std::nullopt);
    EXPECT_EQ(UpdateNotice::key(noRestart), std::nullopt);
    EXPECT_EQ(UpdateNotice::key(one), "macOS-15.5");
    // Labels are sorted before they are joined with a bar, so the order in which updates are
    // listed does not change the key.
    EXPECT_EQ(UpdateNotice::key({update("B-1", "B", true), update("A-2", "A", true)}), "A-2|B-1");
    EXPECT_EQ(UpdateNotice::key(two), "Firmware-2|macOS-15.5");
}

TEST(UpdateNotice, AnnouncesEachNewSetOnce) {
    struct Case {
        const char* name;
        Updates updates;
        std::optional<std::string> announced;
        bool expected;
    };
    // An update is announced when there is a key and it differs from the announced one. A set that
    // shrank has a new key and is announced again, while the same set in another order is not. An
    // empty announced text equals no key here, so it counts as something else having been
    // announced.
    const std::vector<Case> cases{
        {"nothing restarts", noRestart, std::nullopt, false},
        {"nothing restarts, something announced", noRestart, "macOS-15.5", false},
        {"empty list", none, std::nullopt, false},
        {"never announced", one, std::nullopt, true},
        {"same set", one, "macOS-15.5", false},
        {"set grew", two, "macOS-15.5", true},
        {"set shrank", one, "Firmware-2|macOS-15.5", true},
        {"same set in another order", {two[2], two[0]}, "Firmware-2|macOS-15.5", false},
        {"empty announcement", one, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UpdateNotice::shouldAnnounce(c.updates, c.announced), c.expected);
    }
}

TEST(UpdateNotice, NamesCountTheOthers) {
    struct Case {
        const char* name;
        Updates updates;
        std::string en;
        std::string ja;
    };
    // The title shown is that of the first restarting update in list order, not in the key's
    // sorted order: "Second" leads although its label B-1 sorts after A-2. A single name gets no
    // count, even with other updates beside it.
    const std::vector<Case> cases{
        {"none", noRestart, "", ""},
        {"one among others", one, "macOS Sequoia 15.5", "macOS Sequoia 15.5"},
        {"two", two, "macOS Sequoia 15.5 and 1 more", "macOS Sequoia 15.5 ほか1件"},
        {"three", three, "Second and 2 more", "Second ほか2件"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UpdateNotice::names(c.updates, Lang::en), c.en);
        EXPECT_EQ(UpdateNotice::names(c.updates, Lang::ja), c.ja);
    }
    Updates twelve;
    for (int i = 0; i < 12; ++i) {
        twelve.push_back(update("L" + std::to_string(i), "T" + std::to_string(i), true));
    }
    // Twelve updates give one name and eleven others, so the count leaves out the one that is
    // named.
    EXPECT_EQ(UpdateNotice::names(twelve, Lang::en), "T0 and 11 more");
    EXPECT_EQ(UpdateNotice::names(twelve, Lang::ja), "T0 ほか11件");
}

TEST(UpdateNotice, TitleAndBodyTexts) {
    EXPECT_EQ(UpdateNotice::title(Lang::en), "An update that restarts this Mac is waiting");
    EXPECT_EQ(UpdateNotice::title(Lang::ja), "再起動が要る更新が来ています");
    // The body is the text from names followed by fixed advice, so the count of the others appears
    // in it as well.
    EXPECT_EQ(UpdateNotice::body(two, Lang::en), "macOS Sequoia 15.5 and 1 more. Before installing "
                                                 "it, leave the key from Doravik Check's menu.");
    EXPECT_EQ(UpdateNotice::body(two, Lang::ja),
              "macOS Sequoia 15.5 ほか1件。入れる前に、Doravik Check のメニューで鍵を預けます。");
    EXPECT_EQ(UpdateNotice::body(one, Lang::en),
              "macOS Sequoia 15.5. Before installing it, leave the key from Doravik Check's menu.");
}
