/*
 * Pins down the six instructions Guide::rehearsal returns for trying the unlock at home, word for
 * word in English and Japanese. The Facts choose the wording of the third instruction, and the
 * identity decides whether the second one carries an ssh command. The full-list tests build the
 * expected list as plain text, set the one command by hand and compare field by field. The relay
 * wording is a shared constant, so those tests and the table of cases check the same text.
 */
#include "core/guide/Guide.h"

#include <gtest/gtest.h>

using namespace quellin;

namespace {

const LocalIdentity ann{"ann", "Studio", "192.168.1.5", "192.168.1.0/24"};

std::vector<GuideInstruction> plainAll(const std::vector<std::string>& texts) {
    std::vector<GuideInstruction> out;
    for (const auto& text : texts) {
        out.push_back(GuideInstruction{text, std::nullopt});
    }
    return out;
}

void expectSameInstructions(const std::vector<GuideInstruction>& actual,
                            const std::vector<GuideInstruction>& expected) {
    // A failed ASSERT leaves only this helper, not the calling test. That is enough to keep the
    // loop from indexing past the end of a shorter list.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("instruction " + std::to_string(i + 1));
        EXPECT_EQ(actual[i].text, expected[i].text);
        EXPECT_EQ(actual[i].command, expected[i].command);
    }
}

const std::string relayTryEn =
    "Take that device off your home Wi-Fi (a phone hotspot will do), turn on Tailscale and try the "
    "same command. If it connects, the relay works too.";
const std::string relayTryJa =
    "その機器を家の Wi-Fi から外し（スマホのテザリングなど）、Tailscale "
    "をオンにして同じコマンドを試します。つながれば、中継役も働いています。";
const std::string ownWayTryEn = "Take that device off your home Wi-Fi (a phone hotspot will do), "
                                "get onto your home network the way you set up, and try the same "
                                "command. If it connects, the way in from outside works too.";
const std::string ownWayTryJa =
    "その機器を家の Wi-Fi "
    "から外し（スマホのテザリングなど）、用意した方法で家のネットワークに入ってから、同じコマンドを"
    "試します。つながれば、外からの道も働いています。";

TEST(GuideRehearsalTest, SixInstructionsInEnglish) {
    auto expected = plainAll({
        "Decide which device you carry will do the unlocking. A laptop already has Terminal. A "
        "phone needs an SSH app (on an iPhone, the free a-Shell mini was tried and works).",
        "Put that device on your home Wi-Fi and connect to this Mac from Terminal or an SSH app. "
        "If your password logs you in, type exit to leave.",
        relayTryEn,
        "Restart this Mac. When the password screen appears, leave it untouched.",
        "From that device, follow the card below. On connecting it says \"This system is "
        "locked.\"; type your password.",
        "If you reach the screen and your usual apps are back, it works. If it does not, type the "
        "password on this Mac's keyboard and everything is as before.",
    });
    // Index 1 is the connect instruction, the only one expected to have a command. The rest keep
    // the nullopt that plainAll gave them.
    expected[1].command = "ssh ann@192.168.1.5";
    expectSameInstructions(Guide::rehearsal(Facts{}, ann, Lang::en), expected);
}

TEST(GuideRehearsalTest, SixInstructionsInJapanese) {
    auto expected = plainAll({
        "鍵を開けるのに使う、持ち歩く機器を決めます。ノートパソコンなら、最初から入っているターミナ"
        "ルが使えます。スマホなら、SSH アプリを1つ入れておきます（iPhone では、無料の a-Shell mini "
        "で確かめています）。",
        "その機器を家の Wi-Fi につなぎ、ターミナルや SSH アプリからこの Mac "
        "につなぎます。パスワードを入れてログインできたら exit で抜けます。",
        relayTryJa,
        "この Mac を再起動します。パスワード画面が出たら、触らずにそのままにします。",
        "決めた機器から、下の手順カードのとおりに進めます。つなぐと「This system is "
        "locked.」と出るので、パスワードを入れます。",
        "画面に入れて、いつものアプリが戻っていれば成功です。うまくいかなかったら、この Mac "
        "のキーボードでパスワードを入れれば元に戻ります。",
    });
    expected[1].command = "ssh ann@192.168.1.5";
    expectSameInstructions(Guide::rehearsal(Facts{}, ann, Lang::ja), expected);
}

TEST(GuideRehearsalTest, TrialFromOutsideUsesTheOwnersWayOnlyWithoutAFoundRelay) {
    struct Case {
        const char* name;
        bool otherWayIn;
        std::optional<bool> relayFound;
        std::string en;
        std::string ja;
    };
    // The owner's way is chosen only when otherWayIn is true and homeRelayFound is not true, so an
    // unknown relay counts like none found. For example, true with nullopt gives ownWayTryEn,
    // while true with true goes back to relayTryEn. With no way in at all the relay wording is
    // still used.
    const Case cases[] = {
        {"no way in", false, false, relayTryEn, relayTryJa},
        {"own way, no relay", true, false, ownWayTryEn, ownWayTryJa},
        {"own way, relay unknown", true, std::nullopt, ownWayTryEn, ownWayTryJa},
        {"own way and a found relay", true, true, relayTryEn, relayTryJa},
        {"relay only", false, true, relayTryEn, relayTryJa},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Facts facts;
        facts.otherWayIn = c.otherWayIn;
        facts.homeRelayFound = c.relayFound;
        // Comparing the whole instruction also checks that this one has no command, whichever
        // wording is chosen.
        EXPECT_EQ(Guide::rehearsal(facts, ann, Lang::en).at(2),
                  (GuideInstruction{c.en, std::nullopt}));
        EXPECT_EQ(Guide::rehearsal(facts, ann, Lang::ja).at(2),
                  (GuideInstruction{c.ja, std::nullopt}));
    }
}

TEST(GuideRehearsalTest, OnlyTheConnectInstructionCarriesACommandAndOnlyWithAnAddress) {
    // Declared as an optional because the braced list in the loop needs elements of one type. It
    // stands for a known user without an address, the other element for no identity at all; both
    // must still give six instructions.
    const std::optional<LocalIdentity> noAddress =
        LocalIdentity{"ann", "Studio", std::nullopt, std::nullopt};
    for (const auto& identity : {noAddress, std::optional<LocalIdentity>{}}) {
        const auto steps = Guide::rehearsal(Facts{}, identity, Lang::en);
        ASSERT_EQ(steps.size(), 6u);
        for (const auto& step : steps) {
            EXPECT_EQ(step.command, std::nullopt) << step.text;
        }
    }
    // The Facts are the same as in the loop above, so only the identity can account for the
    // command at index 1.
    const auto withAddress = Guide::rehearsal(Facts{}, ann, Lang::en);
    for (std::size_t i = 0; i < withAddress.size(); ++i) {
        EXPECT_EQ(withAddress[i].command.has_value(), i == 1) << i;
    }
}

} // namespace
