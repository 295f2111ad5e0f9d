/*
 * Builds the guide step about getting onto the home network from outside while the computer's own
 * Tailscale is not running. relayStep sets goal and reason, reduces the facts to a found flag and
 * a path, and hands the step to exactly one of five helpers: relay working at home, the owner's
 * own way in, relay away from home, relay offline, or nothing found. The order of those tests
 * decides which message wins when several facts hold. Only the first two helpers mark the step
 * done. The smaller functions supply wording that depends on the platform, the relay's key and the
 * state of Tailscale.
 */
#include "core/base/IPv4.h"
#include "core/base/Product.h"
#include "core/guide/Guide.h"
#include "core/guide/GuideSteps.h"
#include "core/model/Text.h"

#include <cmath>

namespace quellin::Guide {

namespace {

// The subnet goes into a command the owner runs with sudo, so only a plain IPv4 network in
// CIDR form, written as this program would write it, is taken; anything else is unknown.
bool isIPv4Cidr(std::string_view text) {
    // Parsing alone is not enough: the result is written out again and has to match the input
    // character for character. Text that parses but is spelled differently is refused, so whatever
    // passes is a string IPv4::text itself would produce.
    const auto cidr = IPv4::parseCidr(text);
    return cidr && IPv4::text(*cidr) == text;
}

// "this Mac" or, on Linux, "this computer". The Japanese form carries the space that
// separates a Latin word from the particle after it ("この Mac の", "このコンピュータの").
std::string thisOne(const Facts& facts, Lang lang) {
    // The presence of linuxFacts is what marks the computer as Linux, here and in relayStep.
    return facts.linuxFacts ? pick(lang, "このコンピュータ", "this computer")
                            : pick(lang, "この Mac ", "this Mac");
}

// Gives a note only when the relay's key is close to expiry or past it. An unknown expiry and a
// distant one both give nothing, and the caller adds nothing in either case.
std::optional<std::string> keyNote(const Facts& facts, Lang lang, Time now) {
    if (!facts.homeRelayKeyExpiry) {
        return std::nullopt;
    }
    // Whole days left, rounded toward minus infinity: an hour past expiry is day -1.
    const auto days = static_cast<long long>(
        std::floor(secondsBetween(now, *facts.homeRelayKeyExpiry) / 86'400.0));
    // The limit itself is still quiet: with exactly relayKeyWarningDays whole days left there is
    // no note, and it starts once the rounded count drops below that.
    if (days >= relayKeyWarningDays) {
        return std::nullopt;
    }
    // Day 0 still lies ahead: 12 hours left is 43,200 / 86,400 = 0.5, which rounds down to 0. One
    // hour past expiry is about -0.04, which rounds down to -1 and takes the expired text. Cutting
    // off the fraction instead would give 0 for both and hide the expiry.
    if (days >= 0) {
        const std::string d = std::to_string(days);
        return lang == Lang::ja
                   ? "中継役の Tailscale の鍵が" + d +
                         "日後に切れます。Tailscale "
                         "の管理画面で、その機器の鍵の期限を無効にしておくと止まりません。"
                   : "The relay's Tailscale key expires in " + d +
                         " days. Disable key expiry for that device in the Tailscale admin console "
                         "so it keeps working.";
    }
    return pick(lang,
                "中継役の Tailscale の鍵が期限切れです。その機器でサインインし直してください。",
                "The relay's Tailscale key has expired. Sign in again on that device.");
}

// The relay was found and its path counts as local, so the step is done. The notes then say what
// could still end that: first the key if it is running out, then power and network.
void relayAtHome(GuideStep& step, const Facts& facts, Lang lang, Time now) {
    step.done = true;
    // A relay can be found without its name being known. The generic label is left unquoted,
    // because it describes a device and does not name one.
    const std::string label =
        facts.homeRelayName ? quoted(*facts.homeRelayName, lang)
                            : pick(lang, "Tailscale の別の機器", "Another device on your tailnet");
    step.title =
        pick(lang, "家のネットワークに入る中継役がある", "Something relays your home network");
    const std::string self = thisOne(facts, lang);
    step.found =
        label + (lang == Lang::ja ? "が、" + self + "のいるネットワークを中継しています。" + self +
                                        "の Tailscale が動く前でも、外から届きます。"
                                  : " relays the network " + self +
                                        " is on, so you can reach it before its own "
                                        "Tailscale has started.");
    if (auto note = keyNote(facts, lang, now)) {
        step.notes.push_back(std::move(*note));
    }
    // Added whatever the key note says. The step is done, yet it depends on a device this computer
    // does not control.
    step.notes.push_back(
        pick(lang, "中継役の電源やネットワークが切れると、外から届かなくなります。",
             "If the relay loses power or its network, you cannot get in from outside."));
}

// Finishes the step on the owner's word alone. selfDeclared is set along with done so that a
// declared way in can be told apart from a relay that was found; title and finding say the same in
// words.
void ownWayIn(GuideStep& step, Lang lang) {
    step.done = true;
    step.selfDeclared = true;
    const std::string product(Product::name);
    const std::string rehearsal = quoted(Text::rehearsalTitle(lang), lang);
    step.title = pick(lang, "家のネットワークに入る方法を用意してある（自己申告）",
                      "You have another way onto your home network (your word)");
    step.found = lang == Lang::ja
                     ? "Tailscale 以外の方法で入れると申告されています。" + product +
                           " からは確かめられないので、下の" + rehearsal + "で確かめてください。"
                     : "You said there is a way in other than Tailscale. " + product +
                           " cannot check it, so confirm it with " + rehearsal + " below.";
}

// A relay was found, but not across the home network, so the step stays open. answersElsewhere
// changes only the finding; fix and instructions are the same for both, since the device has to
// come back to the home network either way.
void relayAway(GuideStep& step, const Facts& facts, bool answersElsewhere, Lang lang) {
    const std::string name =
        quoted(facts.homeRelayName.value_or(pick(lang, "中継役", "the relay")), lang);
    step.title = pick(lang, "中継役に家のネットワークから届かない",
                      "The relay cannot be reached on your home network");
    const std::string self = thisOne(facts, lang);
    // True means the relay answered over some other connection, so the text can say so outright.
    // False covers whatever path is neither local nor elsewhere, and there the wording stays with
    // possibilities: it may have left, or stopped.
    if (answersElsewhere) {
        step.found = name + (lang == Lang::ja
                                 ? "は Tailscale にはつながっていますが、" + self +
                                       "のいるネットワークにいません。別の回線（モバイル通信など）"
                                       "から応答しています。このままでは、外から家の中へ届きません"
                                       "。"
                                 : " is on Tailscale, but not on the network " + self +
                                       " is on: it answers from another connection, such as "
                                       "mobile data. As it stands, nothing from outside reaches "
                                       "your home network.");
    } else {
        step.found =
            name + (lang == Lang::ja
                        ? "は Tailscale 上ではオンラインですが、" + self +
                              "のいるネットワーク越しには届きませんでした（返事がないか、遠回りの経"
                              "路でしか届きません）。家のネットワークから外れているか、止まってい"
                              "る可能性があります。"
                        : " shows as online on Tailscale, but could not be reached across the "
                          "network " +
                              self +
                              " is on: it did not answer, or only by a roundabout path. It may "
                              "have left your home network, or stopped.");
    }
    step.fix =
        lang == Lang::ja
            ? name + "を、" + self + "と同じ家のネットワーク（Wi-Fi か有線）につなぎ直します。"
            : "Put " + name + " back on the same home network as " + self + ", by Wi-Fi or cable.";
    // Nothing here tells what kind of device the relay is, so the advice about phones is given
    // every time and worded as a condition.
    step.instructions = {
        instruction(
            lang == Lang::ja
                ? name + "が家の "
                         "Wi-Fi（または有線）につながっているか確かめ、切れていればつなぎ直します。"
                : "Check that " + name +
                      " is on your home Wi-Fi or wired network, and reconnect it if it is not."),
        instruction(pick(
            lang,
            "スマホを中継役にしている場合、Wi-Fi が切れるとモバイル通信に切り替わります。Wi-Fi "
            "が弱いときにモバイル通信へ自動で切り替える機能は、切っておきます。",
            "A phone used as the relay falls back to mobile data when it loses Wi-Fi. Turn off any "
            "setting that switches to mobile data when Wi-Fi is weak.")),
        instruction(pick(lang, "つなぎ直すと、少しあとにここが「済み」に変わります。",
                         "Once it is back, this turns to done after a short while.")),
    };
}

// Takes the name as a plain string: the caller has already tested the optional, so no fallback
// label is needed here.
void relayOffline(GuideStep& step, const std::string& offlineName, Lang lang) {
    const std::string name = quoted(offlineName, lang);
    step.title = pick(lang, "中継役がオフラインになっている", "The relay is offline");
    step.found =
        lang == Lang::ja
            ? "中継役" + name +
                  "は設定されていますが、いまオフラインです。このままでは外から届きません。"
            : name + " is set up as a relay but is offline right now, so nothing gets through from "
                     "outside.";
    step.fix =
        lang == Lang::ja
            ? name + "の電源とネットワーク、Tailscale が動いているかを確かめます。"
            : "Check that " + name + " has power, is on the network and is running Tailscale.";
    // Goes from the outside in: power and network, then Tailscale and its sign-in, then the key.
    // Each check means something only once the one before it holds.
    step.instructions = {
        instruction(lang == Lang::ja
                        ? name + "の電源が入っていて、ネットワークにつながっているか確かめます。"
                        : "Make sure " + name + " is powered on and connected to the network."),
        instruction(pick(lang,
                         "その機器で Tailscale が動いていて、サインインした状態か確かめます。",
                         "Make sure Tailscale is running and signed in on that device.")),
        instruction(
            pick(lang, "Tailscale の管理画面で、その機器の鍵の期限が切れていないか確かめます。",
                 "In the Tailscale admin console, check that the device's key has not expired.")),
    };
}

// Finding no relay proves something only if Tailscale on this computer could be asked. The states
// in which it could not are handled first and say that the answer is unknown; only the last return
// claims that no device was found.
std::string noRelayFound(const Facts& facts, Lang lang) {
    const std::string product(Product::name);
    const std::string self = thisOne(facts, lang);
    const TailscaleState& tailscale = facts.tailscale;
    if (tailscale.isNotInstalled() || tailscale.isNotRunning()) {
        return lang == Lang::ja ? self + "の Tailscale "
                                         "が動いていないので、中継役があるかどうかを確かめられま"
                                         "せん。"
                                : "Tailscale is not running on " + self + ", so " + product +
                                      " cannot tell whether a relay exists.";
    }
    // Kept apart from the case above, so the owner is not told that Tailscale is stopped when only
    // reading its state failed.
    if (tailscale.isUnreadable()) {
        return lang == Lang::ja ? self + "の Tailscale "
                                         "の状態を読み取れなかったので、中継役があるかどうかを確か"
                                         "められません。"
                                : "The state of Tailscale on " + self + " could not be read, so " +
                                      product + " cannot tell whether a relay exists.";
    }
    return pick(lang, "このネットワークを中継している機器は見つかりませんでした。",
                "No device was found relaying this network.");
}

// The full set-up recipe, for when no relay was found, none is known to be offline and the owner
// has declared no other way in.
void noWayIn(GuideStep& step, const Facts& facts, const std::optional<LocalIdentity>& identity,
             Lang lang) {
    // The order of the tests matters: identity, then its subnet, then the content, so nothing is
    // dereferenced before it is known to exist. A subnet that fails isIPv4Cidr is treated just
    // like a missing one.
    const std::optional<std::string> subnet =
        identity && identity->subnet && isIPv4Cidr(*identity->subnet) ? identity->subnet
                                                                      : std::nullopt;
    const std::string commandSubnet = subnet.value_or("192.168.1.0/24");
    const std::string subnetLabel =
        subnet.value_or(pick(lang, "（このネットワーク）", "(this network)"));

    step.title = pick(lang, "家のネットワークに外から入る方法が見つからない",
                      "No way onto your home network was found");
    step.found = noRelayFound(facts, lang);
    step.fix = pick(lang,
                    "家に置きっぱなしの機器（Apple TV、別のパソコン、使っていない Android "
                    "スマホ、NAS など）に Tailscale "
                    "を入れて、サブネットルーターとしてこのネットワークを公開します。置いておける機"
                    "器がない場合の選択肢は、準備ガイドにあります。",
                    "Install Tailscale on a device that stays at home (an Apple TV, another "
                    "computer, a spare Android phone, a NAS) and advertise this network from it as "
                    "a subnet router. The guide lists your options if you have no such device.");
    // The order follows what each step needs: the device has to be signed in before it can
    // advertise a route, and the admin console can approve only a route that has been advertised.
    // Turning off key expiry keeps the finished relay from running into the case keyNote warns
    // about.
    step.instructions = {
        instruction(
            pick(lang,
                 "家に置きっぱなしで、電源が入ったままの機器を1台決めます。例: Apple "
                 "TV、使っていないパソコン、充電器につないだままの使っていない Android "
                 "スマホ、Raspberry Pi、NAS。持ち歩くスマホやノートパソコンは中継役になれません。",
                 "Pick one device that stays at home and stays powered on: an Apple TV, a spare "
                 "computer, a spare Android phone left on its charger, a Raspberry Pi, a NAS. A "
                 "phone or laptop you carry with you cannot be the relay.")),
        instruction(lang == Lang::ja
                        ? "その機器に Tailscale を入れ、" + thisOne(facts, lang) +
                              "と同じアカウントでサインインします。"
                        : "Install Tailscale on it and sign in with the same account as " +
                              thisOne(facts, lang) + "."),
        GuideInstruction{
            lang == Lang::ja
                ? "その機器をサブネットルーターにして、このネットワーク " + subnetLabel +
                      " を公開します。Apple TV では Tailscale アプリの「Subnet "
                      "Router」→「Advertise New Route」に、Android ではアプリ左上のアイコン "
                      "→「Settings」→「Subnet routing」→「Add "
                      "route」に入力します。パソコンでは次のコマンドを実行します。"
                : "Make it a subnet router that advertises this network, " + subnetLabel +
                      ". On an Apple TV, enter it under Subnet Router > Advertise New Route in the "
                      "Tailscale app. On Android, enter it under the avatar menu > Settings > "
                      "Subnet routing > Add route. On a computer, run this command.",
            "sudo tailscale set --advertise-routes=" + commandSubnet},
        instruction(pick(lang,
                         "ブラウザで Tailscale "
                         "の管理画面の「Machines」を開き、その機器の「Subnets」で、この経路を承認し"
                         "て保存します。",
                         "In a browser, open Machines in the Tailscale admin console, and under "
                         "Subnets for that device approve the route and save.")),
        instruction(pick(lang,
                         "同じ画面で、その機器の鍵の期限を無効にします（期限切れで中継が止まらない"
                         "ようにするため）。",
                         "On the same page, disable key expiry for that device, so the relay does "
                         "not stop when its key runs out.")),
        instruction(
            pick(lang, "この画面に戻ります。中継役が見つかりしだい「済み」に変わります。",
                 "Come back to this window. It turns to \"Done\" as soon as the relay is found.")),
    };
    // The title comes from Text, so the note names the section just as that function spells it, in
    // the language of the guide.
    const std::string alternatives = quoted(Text::alternativesTitle(lang), lang);
    // Replaces the whole list. Nothing is lost, because relayStep adds no notes before it calls
    // this helper; a shared note would have to be added after the call.
    step.notes = {
        pick(lang,
             "Apple TV を使う場合は tvOS 17 "
             "以降が必要で、ホームハブに設定しておきます（スリープ中もつながったままにするため）。",
             "An Apple TV needs tvOS 17 or later and has to be set up as a home hub, so that it "
             "stays connected while asleep."),
        pick(lang,
             "Android スマホを使う場合は、充電器と家の Wi-Fi "
             "につないだままにします。電池の節約機能が Tailscale を止めないよう、Tailscale "
             "を節電の対象から外しておきます。",
             "An Android phone has to stay on its charger and on your home Wi-Fi. Exempt Tailscale "
             "from battery saving so the phone does not stop it."),
        pick(lang,
             "ルーターの VPN など、Tailscale "
             "以外の方法で家のネットワークに入れる場合は、下のスイッチをオンにします。",
             "If you get onto your home network another way, such as a VPN on your router, turn on "
             "the switch below."),
        lang == Lang::ja
            ? "置いておける機器が何もない場合は、外から鍵を開ける方法は使えません。下の" +
                  alternatives +
                  "から選び、いちばん下の「承知している」に印を付けると、アイコンは緑に戻ります。"
            : "With no device to leave at home, unlocking from outside is not available. Pick "
              "from " +
                  alternatives +
                  " below and tick \"I know\" at the bottom to turn the icon green again.",
    };
}

} // namespace

// Entry point for this step. The caller supplies the current time, which is used only for the key
// expiry in relayAtHome; identity is used only for the subnet in noWayIn.
GuideStep relayStep(const Facts& facts, const std::optional<LocalIdentity>& identity, Lang lang,
                    Time now) {
    GuideStep step;
    step.kind = GuideStep::Kind::relay;
    step.goal =
        pick(lang, "家のネットワークに外から入る道を用意する", "Keep a way onto your home network");
    // The reason differs by platform: on Linux, Tailscale does not run inside the boot image at
    // all, while on a Mac it has simply not started yet at the password screen.
    step.why =
        facts.linuxFacts
            ? pick(lang,
                   "パスフレーズの画面では、このコンピュータ自身の Tailscale "
                   "は動いていません（起動イメージの中では動きません）。家で常に動いている別の機器"
                   "が、外からの通信を家のネットワークへ橋渡しする必要があります。",
                   "At the passphrase prompt this computer's own Tailscale is not running: it "
                   "does not run in the boot image. Another device that is always on at home has "
                   "to pass traffic from outside onto your home network.")
            : pick(lang,
                   "パスワード画面の時点では、この Mac 自身の Tailscale "
                   "はまだ動いていません。家で常に動いている別の機器が、外からの通信を家のネット"
                   "ワークへ橋渡しする必要があります。",
                   "At the password screen this Mac's own Tailscale is not running yet. Another "
                   "device that is always on at home has to pass traffic from outside onto your "
                   "home network.");

    // An unknown answer counts as "not found" here, so the step stays open unless another fact,
    // such as otherWayIn, settles it.
    const bool found = facts.homeRelayFound.value_or(false);
    // A path not measured yet gives the found relay the benefit of the doubt.
    const RelayPath path = facts.homeRelayPath.value_or(RelayPath::local);
    // The first test that holds wins. A relay that works at home comes before the owner's
    // declaration, so the finished step rests on something found whenever it can. The declaration
    // in turn comes before a relay that is away or offline, so trouble with that relay does not
    // reopen the step for someone who has another way in.
    if (found && path == RelayPath::local) {
        relayAtHome(step, facts, lang, now);
    } else if (facts.otherWayIn) {
        ownWayIn(step, lang);
    } else if (found) {
        // The path is known here and is not local, since an unmeasured one was counted as local
        // above. Only the value elsewhere selects the firmer wording.
        relayAway(step, facts, path == RelayPath::elsewhere, lang);
    } else if (facts.homeRelayOfflineName) {
        // Considered only when no relay was found, so an offline device does not hide one that is
        // online. The test on this branch guarantees that the name can be dereferenced.
        relayOffline(step, *facts.homeRelayOfflineName, lang);
    } else {
        noWayIn(step, facts, identity, lang);
    }
    return step;
}

} // namespace quellin::Guide
