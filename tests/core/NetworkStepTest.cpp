/*
 * Checks the guide step about the network connection: its texts, its done flag, its notes and its
 * link to the settings. Each test builds facts with networkFacts and gets the step through
 * stepFor, which runs the whole guide and picks one entry. The first test compares complete steps
 * in both languages. The other two vary one input at a time, the macOS version and then the known
 * address, and look only at the flag and the notes. Expected texts used more than once are kept as
 * shared helpers and constants.
 */
#include "core/guide/Guide.h"
#include "tests/core/GuideStepExpect.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace quellin;
using quellin::testing::expectSameStep;
using quellin::testing::plain;

namespace {

constexpr auto network = GuideStep::Kind::network;

// The address is written out again inside both address notes below, so the three must change
// together.
const LocalIdentity withAddress{"ann", std::nullopt, "192.168.1.5", "192.168.1.0/24"};
// Expected only on steps that are not done; a finished step has neither a link nor a button text.
const std::string networkURL = "x-apple.systempreferences:com.apple.Network-Settings.extension";

// An empty wired value means the kind of connection could not be read, true means Ethernet and
// false means Wi-Fi. The other facts keep their defaults.
Facts networkFacts(std::optional<bool> wired, int osMajor, int osMinor) {
    Facts facts;
    facts.wiredNetwork = wired;
    facts.osMajor = osMajor;
    facts.osMinor = osMinor;
    return facts;
}

// The network step is the second entry of the guide, so inserting a step before it means changing
// this index. at() throws on a list that is too short instead of reading past its end. The fixed
// time keeps the result independent of the clock, and the step is returned by value because the
// list is a temporary.
GuideStep stepFor(const Facts& facts, const std::optional<LocalIdentity>& identity, Lang lang) {
    return Guide::steps(facts, identity, lang, timeFromUnixSeconds(1'765'000'000)).at(1);
}

// The goal and the reason depend on the language alone, so every case shares them, whether the
// step is done or not.
std::string goal(Lang lang) {
    return lang == Lang::ja ? "パスワード画面でもネットワークにつながるようにする"
                            : "Stay on the network at the password screen";
}

std::string why(Lang lang) {
    return lang == Lang::ja ? "パスワードを入れる前は、Wi-Fi につながらない macOS "
                              "があります。つながっていなければ、SSH は届きません。"
                            : "Some versions of macOS do not join Wi-Fi before the password has "
                              "been typed. Without a connection, SSH cannot reach the Mac.";
}

// Expected word for word as the first note when the address is known, whatever the kind of
// connection.
const std::string addressNoteEn =
    "This Mac's address is 192.168.1.5 right now. It can change when the router hands out "
    "addresses again. Reserving the address for this Mac in your router keeps the card correct.";
const std::string addressNoteJa =
    "この Mac のいまのアドレスは 192.168.1.5 "
    "です。ルーターが割り当て直すと変わることがあります。ルーターの設定でこの Mac "
    "のアドレスを固定しておくと、手順カードのアドレスがずれません。";
// The version named here is fixed wording and not taken from the facts: the same note is expected
// on macOS 26.5.
const std::string wifiNoteEn = "It also worked over Wi-Fi on the author's Mac (macOS 27.2). Apple "
                               "does not document it, though, so check it once with \"Try it while "
                               "you are at home\" below. Ethernet is the sure option.";
const std::string wifiNoteJa =
    "作者の Mac（macOS 27.2）でも、Wi-Fi のまま開けられました。ただし Apple "
    "の説明は見つかっていません。下の「家にいるうちに試す」で一度確かめてください。確実なのは有線 "
    "LAN です。";

// Holds a complete expected step, so a text that turns up in the wrong field is noticed as well.
struct Case {
    const char* name;
    Facts facts;
    std::optional<LocalIdentity> identity;
    Lang lang;
    GuideStep expected;
};

} // namespace

TEST(NetworkStep, EveryCaseInBothLanguages) {
    // Four situations, each in English and Japanese: kind unknown, Ethernet, Wi-Fi that works at
    // the password screen, and Wi-Fi that does not. An unknown kind stays not done even on macOS
    // 27, because the version matters only once Wi-Fi is known. The fields of GuideStep are filled
    // by position and several neighbours are strings, so two swapped texts still compile and show
    // up only as a failing comparison.
    const std::vector<Case> cases{
        {"kind unknown, en", networkFacts(std::nullopt, 27, 0), withAddress, Lang::en,
         GuideStep{network,
                   false,
                   "Could not tell how this Mac is connected",
                   goal(Lang::en),
                   why(Lang::en),
                   "Whether this Mac uses Ethernet or Wi-Fi could not be read.",
                   "An Ethernet cable is the sure option.",
                   {plain("Make sure this Mac is connected to a network."),
                    plain("An Ethernet cable to the router is the sure option.")},
                   {addressNoteEn},
                   networkURL,
                   "Open Network Settings",
                   false}},
        {"kind unknown, ja", networkFacts(std::nullopt, 27, 0), withAddress, Lang::ja,
         GuideStep{network,
                   false,
                   "接続の種類を確かめられなかった",
                   goal(Lang::ja),
                   why(Lang::ja),
                   "有線か Wi-Fi かを読み取れませんでした。",
                   "LAN ケーブルでつないでおくのが確実です。",
                   {plain("この Mac がネットワークにつながっているか確かめます。"),
                    plain("LAN ケーブルでルーターとつないでおくのが確実です。")},
                   {addressNoteJa},
                   networkURL,
                   "ネットワークの設定を開く",
                   false}},
        {"Ethernet, en", networkFacts(true, 26, 0), std::nullopt, Lang::en,
         GuideStep{network,
                   true,
                   "Connected by Ethernet",
                   goal(Lang::en),
                   why(Lang::en),
                   "This Mac is on Ethernet, which is connected even at the password screen.",
                   std::nullopt,
                   {},
                   {},
                   std::nullopt,
                   std::nullopt,
                   false}},
        {"Ethernet, ja", networkFacts(true, 26, 0), std::nullopt, Lang::ja,
         GuideStep{
             network,
             true,
             "有線 LAN でつながっている",
             goal(Lang::ja),
             why(Lang::ja),
             "有線 LAN でつながっています。パスワード画面の時点でもネットワークにつながります。",
             std::nullopt,
             {},
             {},
             std::nullopt,
             std::nullopt,
             false}},
        {"Wi-Fi on 26.5, en", networkFacts(false, 26, 5), withAddress, Lang::en,
         GuideStep{network,
                   true,
                   "Connected by Wi-Fi",
                   goal(Lang::en),
                   why(Lang::en),
                   "This Mac is on Wi-Fi. From macOS 26.5 on, the password screen is reported to "
                   "join Wi-Fi.",
                   std::nullopt,
                   {},
                   {addressNoteEn, wifiNoteEn},
                   std::nullopt,
                   std::nullopt,
                   false}},
        {"Wi-Fi on 26.5, ja", networkFacts(false, 26, 5), withAddress, Lang::ja,
         GuideStep{network,
                   true,
                   "Wi-Fi でつながっている",
                   goal(Lang::ja),
                   why(Lang::ja),
                   "Wi-Fi でつながっています。macOS 26.5 以降は、パスワード画面でも Wi-Fi "
                   "につながったという報告があります。",
                   std::nullopt,
                   {},
                   {addressNoteJa, wifiNoteJa},
                   std::nullopt,
                   std::nullopt,
                   false}},
        {"Wi-Fi on 26.4, en", networkFacts(false, 26, 4), std::nullopt, Lang::en,
         GuideStep{network,
                   false,
                   "Wi-Fi is not available at the password screen",
                   goal(Lang::en),
                   why(Lang::en),
                   "This Mac is on Wi-Fi. On this version of macOS, Wi-Fi does not connect until "
                   "the password has been typed.",
                   "Connect an Ethernet cable, or update to macOS 26.5 or later.",
                   {plain("Connect this Mac to the router with an Ethernet cable (the sure way)."),
                    plain("If a cable is not possible, update macOS to 26.5 or later.")},
                   {},
                   networkURL,
                   "Open Network Settings",
                   false}},
        {"Wi-Fi on 26.4, ja", networkFacts(false, 26, 4), std::nullopt, Lang::ja,
         GuideStep{network,
                   false,
                   "Wi-Fi ではパスワード画面でつながらない",
                   goal(Lang::ja),
                   why(Lang::ja),
                   "Wi-Fi でつながっています。この macOS では、パスワードを入れるまで Wi-Fi "
                   "につながりません。",
                   "LAN ケーブルでつなぐか、macOS を 26.5 以降にアップデートします。",
                   {plain("この Mac とルーターを LAN ケーブルでつなぎます（確実な方法）。"),
                    plain("ケーブルを引けない場合は、macOS を 26.5 以降にアップデートします。")},
                   {},
                   networkURL,
                   "ネットワークの設定を開く",
                   false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectSameStep(stepFor(c.facts, c.identity, c.lang), c.expected);
    }
}

TEST(NetworkStep, WiFiCountsFromMacOS26Point5) {
    struct Row {
        int major;
        int minor;
        bool done;
    };
    // The rows sit on both sides of the limit. 25.9 fails although its minor number is above 5,
    // and 27.0 passes although its minor number is below 5, so the major number has to be compared
    // first and the minor one only within 26.
    for (const auto& row :
         std::vector<Row>{{25, 9, false}, {26, 4, false}, {26, 5, true}, {27, 0, true}}) {
        SCOPED_TRACE(std::to_string(row.major) + "." + std::to_string(row.minor));
        const auto step = stepFor(networkFacts(false, row.major, row.minor), withAddress, Lang::en);
        EXPECT_EQ(step.done, row.done);
        // The Wi-Fi note comes only with a working Wi-Fi, and always after the address note.
        const std::vector<std::string> notes =
            row.done ? std::vector<std::string>{addressNoteEn, wifiNoteEn}
                     : std::vector<std::string>{addressNoteEn};
        EXPECT_EQ(step.notes, notes);
    }
}

TEST(NetworkStep, AddressNoteLeadsEveryCaseOnlyWhenTheAddressIsKnown) {
    // In order: kind unknown, Ethernet, Wi-Fi on a version where it works, and Wi-Fi on one where
    // it does not.
    const std::vector<Facts> everyCase{networkFacts(std::nullopt, 26, 0), networkFacts(true, 26, 0),
                                       networkFacts(false, 27, 0), networkFacts(false, 26, 0)};
    // Only the address is missing here. The name and the network range are still set, so the note
    // must depend on the address itself and not on having an identity.
    const LocalIdentity noAddress{"ann", std::nullopt, std::nullopt, "192.168.1.0/24"};
    for (std::size_t i = 0; i < everyCase.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i + 1));
        const auto withNote = stepFor(everyCase[i], withAddress, Lang::ja);
        // Guards front() and also the subtraction further down: size() is unsigned, so 0 - 1 would
        // wrap to a huge number.
        ASSERT_FALSE(withNote.notes.empty());
        EXPECT_EQ(withNote.notes.front(), addressNoteJa);
        // The address can be unknown in two ways, with no identity at all or with an identity that
        // lacks it. Both must give the same notes.
        for (const auto& identity :
             {std::optional<LocalIdentity>{}, std::optional<LocalIdentity>{noAddress}}) {
            const auto without = stepFor(everyCase[i], identity, Lang::ja);
            // Exactly one note goes away: working Wi-Fi drops from two to one, the other cases
            // from one to none.
            EXPECT_EQ(without.notes.size(), withNote.notes.size() - 1);
            // The size alone would also fit if the wrong note had been dropped, so the address
            // note is looked for by its text.
            EXPECT_EQ(std::count(without.notes.begin(), without.notes.end(), addressNoteJa), 0);
        }
    }
}
