/*
 * Writes the trial run the owner does at home before relying on the guide: choose a device,
 * connect at home, connect from outside, restart, unlock with the card, check the result.
 * `rehearsal` builds the list, and `tryFromOutside` words the one instruction that depends on how
 * traffic gets into the home network. The steps lean on each other, so their order is part of
 * their meaning.
 */
#include "core/guide/Guide.h"
#include "core/guide/GuideSteps.h"
#include "core/guide/LockoutCard.h"

namespace quellin::Guide {

// Gives the third instruction, worded for the way in that the owner will use. It says "the same
// command", meaning the one carried by the instruction before it, so it carries none itself.
GuideInstruction tryFromOutside(const Facts& facts, Lang lang) {
    // The owner's own way is tried only when no relay was seen: a found relay is what the card
    // tells them to use.
    const bool ownWay = facts.otherWayIn && facts.homeRelayFound != true;
    // An unknown relay counts as not seen: with `otherWayIn` set and `homeRelayFound` empty, the
    // owner's own way is tried. With `homeRelayFound` true, or with no other way in, the Tailscale
    // wording is used.
    return instruction(
        ownWay ? pick(lang,
                      "その機器を家の Wi-Fi "
                      "から外し（スマホのテザリングなど）、用意した方法で家のネットワークに入って"
                      "から、同じコマンドを試します。つながれば、外からの道も働いています。",
                      "Take that device off your home Wi-Fi (a phone hotspot will do), get onto "
                      "your home network the way you set up, and try the same command. If it "
                      "connects, the way in from outside works too.")
               : pick(lang,
                      "その機器を家の Wi-Fi から外し（スマホのテザリングなど）、Tailscale "
                      "をオンにして同じコマンドを試します。つながれば、中継役も働いています。",
                      "Take that device off your home Wi-Fi (a phone hotspot will do), turn on "
                      "Tailscale and try the same command. If it connects, the relay works too."));
}

std::vector<GuideInstruction> rehearsal(const Facts& facts,
                                        const std::optional<LocalIdentity>& identity, Lang lang) {
    const std::string app = "a-Shell mini";
    // The address comes from the same function that fills `cardAddress` in the guide, so the trial
    // and the guide name the same one.
    const auto address = cardAddress(identity);
    // `identity` is dereferenced only once there is an address, which relies on `cardAddress`
    // giving none when the identity is absent. Without an address the second instruction keeps its
    // text and just loses its command.
    const std::optional<std::string> command =
        address ? std::optional(sshCommand(identity->userName, *address)) : std::nullopt;

    // Connecting is tried before the restart, while a wrong address or password can still be put
    // right in an ordinary session. The fifth instruction speaks of "the card below", which holds
    // because `renderLines` prints the card after the rehearsal.
    return {
        instruction(lang == Lang::ja
                        ? "鍵を開けるのに使う、持ち歩く機器を決めます。ノートパソコンなら、最初から"
                          "入っているターミナルが使えます。スマホなら、SSH "
                          "アプリを1つ入れておきます（iPhone では、無料の " +
                              app + " で確かめています）。"
                        : "Decide which device you carry will do the unlocking. A laptop already "
                          "has Terminal. A phone needs an SSH app (on an iPhone, the free " +
                              app + " was tried and works)."),
        GuideInstruction{
            pick(lang,
                 "その機器を家の Wi-Fi につなぎ、ターミナルや SSH アプリからこの Mac "
                 "につなぎます。パスワードを入れてログインできたら exit で抜けます。",
                 "Put that device on your home Wi-Fi and connect to this Mac from Terminal or an "
                 "SSH app. If your password logs you in, type exit to leave."),
            command},
        tryFromOutside(facts, lang),
        instruction(pick(
            lang, "この Mac を再起動します。パスワード画面が出たら、触らずにそのままにします。",
            "Restart this Mac. When the password screen appears, leave it untouched.")),
        instruction(pick(lang,
                         "決めた機器から、下の手順カードのとおりに進めます。つなぐと「This system "
                         "is locked.」と出るので、パスワードを入れます。",
                         "From that device, follow the card below. On connecting it says \"This "
                         "system is locked.\"; type your password.")),
        instruction(
            pick(lang,
                 "画面に入れて、いつものアプリが戻っていれば成功です。うまくいかなかったら、この "
                 "Mac のキーボードでパスワードを入れれば元に戻ります。",
                 "If you reach the screen and your usual apps are back, it works. If it does not, "
                 "type the password on this Mac's keyboard and everything is as before.")),
    };
}

} // namespace quellin::Guide
