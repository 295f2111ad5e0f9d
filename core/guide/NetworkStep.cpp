/*
 * Builds the guide step that says whether a Mac will be on the network at the password screen.
 * networkStep first fills in the parts every outcome shares (goal, reason, address note), then
 * takes the first case that fits: connection type unknown, Ethernet, Wi-Fi on a macOS that joins
 * it before login, and any other Wi-Fi. Each case returns by itself, so a later one relies on what
 * the earlier ones ruled out. Only the Ethernet and joining Wi-Fi cases mark the step done; the
 * other two carry a fix, instructions and a settings link.
 */
#include "core/guide/Guide.h"
#include "core/guide/GuideSteps.h"
#include "core/model/SystemSettings.h"
#include "core/model/Text.h"

namespace quellin::Guide {

namespace {

// URL and label are set together so a button never gets one without the other. Only the two cases
// that leave the step open call this.
void openNetworkSettings(GuideStep& step, Lang lang) {
    step.settingsURL = SystemSettings::network;
    step.settingsLabel = pick(lang, "ネットワークの設定を開く", "Open Network Settings");
}

// The card carries this address, so the owner is reminded that it can move. Only the guide
// knows the address; the restart check passes no identity and gets no note.
std::vector<std::string> addressNote(const std::optional<LocalIdentity>& identity, Lang lang) {
    // Both levels have to hold a value. Without an identity, or with one whose address is unset,
    // the list is empty and the step gets no address sentence at all.
    if (!identity || !identity->address) {
        return {};
    }
    const std::string& address = *identity->address;
    return {lang == Lang::ja
                ? "この Mac のいまのアドレスは " + address +
                      " です。ルーターが割り当て直すと変わることがあります。ルーターの設定でこの "
                      "Mac のアドレスを固定しておくと、手順カードのアドレスがずれません。"
                : "This Mac's address is " + address +
                      " right now. It can change when the router hands out addresses again. "
                      "Reserving the address for this Mac in your router keeps the card correct."};
}

} // namespace

GuideStep networkStep(const Facts& facts, const std::optional<LocalIdentity>& identity, Lang lang) {
    GuideStep step;
    step.kind = GuideStep::Kind::network;
    step.goal = pick(lang, "パスワード画面でもネットワークにつながるようにする",
                     "Stay on the network at the password screen");
    step.why = pick(lang,
                    "パスワードを入れる前は、Wi-Fi につながらない macOS "
                    "があります。つながっていなければ、SSH は届きません。",
                    "Some versions of macOS do not join Wi-Fi before the password has been typed. "
                    "Without a connection, SSH cannot reach the Mac.");
    // Assigned before the cases split, so all four outcomes carry the note. The joining Wi-Fi case
    // appends to this list; an assignment placed after it would wipe that text.
    step.notes = addressNote(identity, lang);

    // Asks whether the answer is known, not whether the Mac is wired: a known "no" passes this
    // test and goes on to the Wi-Fi cases.
    if (!facts.wiredNetwork) {
        step.title = pick(lang, "接続の種類を確かめられなかった",
                          "Could not tell how this Mac is connected");
        step.found = pick(lang, "有線か Wi-Fi かを読み取れませんでした。",
                          "Whether this Mac uses Ethernet or Wi-Fi could not be read.");
        step.fix = pick(lang, "LAN ケーブルでつないでおくのが確実です。",
                        "An Ethernet cable is the sure option.");
        step.instructions = {
            instruction(pick(lang, "この Mac がネットワークにつながっているか確かめます。",
                             "Make sure this Mac is connected to a network.")),
            instruction(pick(lang, "LAN ケーブルでルーターとつないでおくのが確実です。",
                             "An Ethernet cable to the router is the sure option.")),
        };
        openNetworkSettings(step, lang);
        return step;
    }

    // The optional is known to be set here, so this reads the answer itself. It relies on the
    // return above.
    if (*facts.wiredNetwork) {
        step.done = true;
        step.title = pick(lang, "有線 LAN でつながっている", "Connected by Ethernet");
        step.found = pick(
            lang,
            "有線 LAN でつながっています。パスワード画面の時点でもネットワークにつながります。",
            "This Mac is on Ethernet, which is connected even at the password screen.");
        return step;
    }

    // Reached only when the connection is known not to be wired, so what facts says about Wi-Fi at
    // the password screen matters for this case alone.
    if (facts.passwordScreenJoinsWiFi()) {
        step.done = true;
        step.title = pick(lang, "Wi-Fi でつながっている", "Connected by Wi-Fi");
        step.found = pick(lang,
                          "Wi-Fi でつながっています。macOS 26.5 以降は、パスワード画面でも Wi-Fi "
                          "につながったという報告があります。",
                          "This Mac is on Wi-Fi. From macOS 26.5 on, the password screen is "
                          "reported to join Wi-Fi.");
        // The note sends the owner to the rehearsal section by its title.
        const std::string rehearsal = quoted(Text::rehearsalTitle(lang), lang);
        // Appended rather than assigned, to keep the address note in front: two notes when the
        // address is known, one when it is not.
        step.notes.push_back(
            lang == Lang::ja ? "作者の Mac（macOS 27.2）でも、Wi-Fi のまま開けられました。ただし "
                               "Apple の説明は見つかっていません。下の" +
                                   rehearsal + "で一度確かめてください。確実なのは有線 LAN です。"
                             : "It also worked over Wi-Fi on the author's Mac (macOS 27.2). Apple "
                               "does not document it, though, so check it once with " +
                                   rehearsal + " below. Ethernet is the sure option.");
        return step;
    }

    // What remains is Wi-Fi that does not connect before the password. The step stays open and
    // offers two ways out; plugging in the cable leads to the Ethernet case the next time the step
    // is built with fresh facts.
    step.title = pick(lang, "Wi-Fi ではパスワード画面でつながらない",
                      "Wi-Fi is not available at the password screen");
    step.found = pick(lang,
                      "Wi-Fi でつながっています。この macOS では、パスワードを入れるまで Wi-Fi "
                      "につながりません。",
                      "This Mac is on Wi-Fi. On this version of macOS, Wi-Fi does not connect "
                      "until the password has been typed.");
    step.fix = pick(lang, "LAN ケーブルでつなぐか、macOS を 26.5 以降にアップデートします。",
                    "Connect an Ethernet cable, or update to macOS 26.5 or later.");
    step.instructions = {
        instruction(pick(lang, "この Mac とルーターを LAN ケーブルでつなぎます（確実な方法）。",
                         "Connect this Mac to the router with an Ethernet cable (the sure way).")),
        instruction(pick(lang, "ケーブルを引けない場合は、macOS を 26.5 以降にアップデートします。",
                         "If a cable is not possible, update macOS to 26.5 or later.")),
    };
    openNetworkSettings(step, lang);
    return step;
}

} // namespace quellin::Guide
