/*
 * Checks the guide's third step, the one about getting onto the home network while the Mac waits
 * at its password screen. Small builders make the Facts for each situation, stepFor runs
 * Guide::steps on them and picks the step out, and the tests compare it with expected text. The
 * first test compares complete steps in both languages. The others each vary one thing: the state
 * of Tailscale, the time left on the relay's key, the order in which competing facts win, and the
 * network text placed in a sudo command. Time is fixed by now, so day counts do not depend on the
 * clock.
 */
#include "core/guide/Guide.h"
#include "tests/core/GuideStepExpect.h"

#include <gtest/gtest.h>

using namespace quellin;
using quellin::testing::expectSameStep;
using quellin::testing::plain;

namespace {

// Shortens the many GuideStep values below, where the kind is the first field.
constexpr auto relay = GuideStep::Kind::relay;
// A fixed moment shared by stepFor and the key expiry rows. Both must use the same value, or the
// number of days left would shift.
const Time now = timeFromUnixSeconds(1'765'000'000);
// In seconds and as a double, so that rows can write a time left as whole days plus hours.
constexpr double day = 86'400;

// The network is deliberately unlike the /24 that the command falls back to. A step that ignored
// the identity would show the fallback and fail the rows that pass this one.
const LocalIdentity ann{"ann", "Studio", "10.0.0.20", "10.0.0.0/8"};

// The relay step is found by position, third in the list, so reordering the guide's steps means
// changing the index here. at() throws if the list is shorter, which fails the test instead of
// reading past the end. The step is returned by value and does not depend on the list staying
// alive.
GuideStep stepFor(const Facts& facts, const std::optional<LocalIdentity>& identity, Lang lang) {
    return Guide::steps(facts, identity, lang, now).at(2);
}

// An empty path means that the route to the relay was not measured, which is different from
// RelayPath::unconfirmed: the first still counts as done, the second does not. An empty name makes
// the step use general wording for the device.
Facts relayFound(std::optional<std::string> name, std::optional<RelayPath> path) {
    Facts facts;
    facts.tailscale = TailscaleState::running("Running", true);
    facts.homeRelayFound = true;
    facts.homeRelayName = std::move(name);
    facts.homeRelayPath = path;
    return facts;
}

// The search result is an explicit false, not an absent value. The state of Tailscale is left to
// the caller because it decides which sentence explains the missing relay.
Facts noRelay(TailscaleState tailscale) {
    Facts facts;
    facts.tailscale = std::move(tailscale);
    facts.homeRelayFound = false;
    return facts;
}

// Still a relay that was not found: only the offline name separates this from having none, and it
// turns the advice from setting up a device to waking up the one already there.
Facts offlineRelay(std::string name) {
    auto facts = noRelay(TailscaleState::running("Running", true));
    facts.homeRelayOfflineName = std::move(name);
    return facts;
}

// Wraps the facts made by the other builders, so a test can lay the owner's word over any relay
// situation. It works on its own copy and leaves the caller's facts alone.
Facts ownWayIn(Facts facts) {
    facts.otherWayIn = true;
    return facts;
}

// The goal and the reason below are the same whether the step is done or not, so each expected
// step calls these instead of repeating the text.
std::string goal(Lang lang) {
    return lang == Lang::ja ? "家のネットワークに外から入る道を用意する"
                            : "Keep a way onto your home network";
}

// The restart check shows this same paragraph at the end of the step's detail, so a change of
// wording in the guide also reaches the expectations for that check.
std::string why(Lang lang) {
    return lang == Lang::ja ? "パスワード画面の時点では、この Mac 自身の Tailscale "
                              "はまだ動いていません。家で常に動いている別の機器が、外からの通信を家"
                              "のネットワークへ橋渡しする必要があります。"
                            : "At the password screen this Mac's own Tailscale is not running yet. "
                              "Another device that is always on at home has to pass traffic from "
                              "outside onto your home network.";
}

// Expected only where a relay is in place and working. After a key warning it comes second, since
// the key is the more pressing matter.
const std::string powerNoteEn =
    "If the relay loses power or its network, you cannot get in from outside.";
const std::string powerNoteJa = "中継役の電源やネットワークが切れると、外から届かなくなります。";

// The label and the command take separate networks because they differ when none is known: the
// text can say \"(this network)\", but the command needs a real value to be runnable. The found
// sentence is passed in too, as it depends on whether Tailscale could answer.
GuideStep noWayInStep(Lang lang, const std::string& found, const std::string& subnetLabel,
                      const std::string& commandSubnet) {
    // Both branches must keep the same shape: six instructions, with the command on the third, and
    // four notes. A step added for one language needs its counterpart in the other.
    if (lang == Lang::ja) {
        return GuideStep{
            relay,
            false,
            "家のネットワークに外から入る方法が見つからない",
            goal(lang),
            why(lang),
            found,
            "家に置きっぱなしの機器（Apple TV、別のパソコン、使っていない Android スマホ、NAS "
            "など）に Tailscale "
            "を入れて、サブネットルーターとしてこのネットワークを公開します。置いておける機器がない"
            "場合の選択肢は、準備ガイドにあります。",
            {plain(
                 "家に置きっぱなしで、電源が入ったままの機器を1台決めます。例: Apple "
                 "TV、使っていないパソコン、充電器につないだままの使っていない Android "
                 "スマホ、Raspberry Pi、NAS。持ち歩くスマホやノートパソコンは中継役になれません。"),
             plain("その機器に Tailscale を入れ、この Mac と同じアカウントでサインインします。"),
             GuideInstruction{
                 "その機器をサブネットルーターにして、このネットワーク " + subnetLabel +
                     " を公開します。Apple TV では Tailscale アプリの「Subnet Router」→「Advertise "
                     "New Route」に、Android ではアプリ左上のアイコン →「Settings」→「Subnet "
                     "routing」→「Add route」に入力します。パソコンでは次のコマンドを実行します。",
                 "sudo tailscale set --advertise-routes=" + commandSubnet},
             plain("ブラウザで Tailscale "
                   "の管理画面の「Machines」を開き、その機器の「Subnets」で、この経路を承認して保存"
                   "します。"),
             plain("同じ画面で、その機器の鍵の期限を無効にします（期限切れで中継が止まらないように"
                   "するため）。"),
             plain("この画面に戻ります。中継役が見つかりしだい「済み」に変わります。")},
            {"Apple TV を使う場合は tvOS 17 "
             "以降が必要で、ホームハブに設定しておきます（スリープ中もつながったままにするため）。",
             "Android スマホを使う場合は、充電器と家の Wi-Fi "
             "につないだままにします。電池の節約機能が Tailscale を止めないよう、Tailscale "
             "を節電の対象から外しておきます。",
             "ルーターの VPN など、Tailscale "
             "以外の方法で家のネットワークに入れる場合は、下のスイッチをオンにします。",
             "置いておける機器が何もない場合は、外から鍵を開ける方法は使えません。下の「そろえられ"
             "ない場合の選択肢」から選び、いちばん下の「承知している」に印を付けると、アイコンは緑"
             "に戻ります。"},
            std::nullopt,
            std::nullopt,
            false};
    }
    // The fields are given by position, so their order matters. The last three are the two empty
    // settings values and the self-declared flag, which stays false because nobody has vouched for
    // a way in.
    return GuideStep{
        relay,
        false,
        "No way onto your home network was found",
        goal(lang),
        why(lang),
        found,
        "Install Tailscale on a device that stays at home (an Apple TV, another computer, a spare "
        "Android phone, a NAS) and advertise this network from it as a subnet router. The guide "
        "lists your options if you have no such device.",
        {plain("Pick one device that stays at home and stays powered on: an Apple TV, a spare "
               "computer, a spare Android phone left on its charger, a Raspberry Pi, a NAS. A "
               "phone or laptop you carry with you cannot be the relay."),
         plain("Install Tailscale on it and sign in with the same account as this Mac."),
         GuideInstruction{
             "Make it a subnet router that advertises this network, " + subnetLabel +
                 ". On an Apple TV, enter it under Subnet Router > Advertise New Route in the "
                 "Tailscale app. On Android, enter it under the avatar menu > Settings > Subnet "
                 "routing > Add route. On a computer, run this command.",
             "sudo tailscale set --advertise-routes=" + commandSubnet},
         plain("In a browser, open Machines in the Tailscale admin console, and under Subnets for "
               "that device approve the route and save."),
         plain("On the same page, disable key expiry for that device, so the relay does not stop "
               "when its key runs out."),
         plain("Come back to this window. It turns to \"Done\" as soon as the relay is found.")},
        {"An Apple TV needs tvOS 17 or later and has to be set up as a home hub, so that it stays "
         "connected while asleep.",
         "An Android phone has to stay on its charger and on your home Wi-Fi. Exempt Tailscale "
         "from battery saving so the phone does not stop it.",
         "If you get onto your home network another way, such as a VPN on your router, turn on the "
         "switch below.",
         "With no device to leave at home, unlocking from outside is not available. Pick from \"If "
         "you cannot or would rather not prepare\" below and tick \"I know\" at the bottom to turn "
         "the icon green again."},
        std::nullopt,
        std::nullopt,
        false};
}

// The name arrives with its quotation marks already on, because the marks differ by language. The
// same list serves a relay that answers from elsewhere and one that could not be confirmed, as the
// remedy is the same.
std::vector<GuideInstruction> awayInstructionsEn(const std::string& quotedName) {
    return {plain("Check that " + quotedName +
                  " is on your home Wi-Fi or wired network, and reconnect it if it is not."),
            plain("A phone used as the relay falls back to mobile data when it loses Wi-Fi. Turn "
                  "off any setting that switches to mobile data when Wi-Fi is weak."),
            plain("Once it is back, this turns to done after a short while.")};
}

// The name runs straight into the particle with no space, unlike in the English text, so the
// caller must not pass trailing blanks.
std::vector<GuideInstruction> awayInstructionsJa(const std::string& quotedName) {
    return {
        plain(quotedName +
              "が家の Wi-Fi（または有線）につながっているか確かめ、切れていればつなぎ直します。"),
        plain("スマホを中継役にしている場合、Wi-Fi が切れるとモバイル通信に切り替わります。Wi-Fi "
              "が弱いときにモバイル通信へ自動で切り替える機能は、切っておきます。"),
        plain("つなぎ直すと、少しあとにここが「済み」に変わります。")};
}

// The identity is optional because the guide must also work without one, and the rows use both
// forms.
struct Case {
    const char* name;
    Facts facts;
    std::optional<LocalIdentity> identity;
    Lang lang;
    GuideStep expected;
};

} // namespace

// Covers each outcome once per language with the complete step, so an altered note or a stray
// settings link fails here even when the title is right.
TEST(RelayStep, EveryCaseInBothLanguages) {
    // The rows follow the order in which the outcomes win: a relay at home, the owner's word, a
    // relay that cannot be reached, one that is offline, and last no way in at all. An unnamed
    // relay appears both as working and as unconfirmed, since each needs its own fallback wording.
    const std::vector<Case> cases{
        {"relay at home, en", relayFound("Apple TV", RelayPath::local), ann, Lang::en,
         GuideStep{relay,
                   true,
                   "Something relays your home network",
                   goal(Lang::en),
                   why(Lang::en),
                   "\"Apple TV\" relays the network this Mac is on, so you can reach it before its "
                   "own Tailscale has started.",
                   std::nullopt,
                   {},
                   {powerNoteEn},
                   std::nullopt,
                   std::nullopt,
                   false}},
        {"relay at home, ja", relayFound("Apple TV", RelayPath::local), ann, Lang::ja,
         GuideStep{relay,
                   true,
                   "家のネットワークに入る中継役がある",
                   goal(Lang::ja),
                   why(Lang::ja),
                   "「Apple TV」が、この Mac のいるネットワークを中継しています。この Mac の "
                   "Tailscale が動く前でも、外から届きます。",
                   std::nullopt,
                   {},
                   {powerNoteJa},
                   std::nullopt,
                   std::nullopt,
                   false}},
        {"unnamed relay, path not measured, en", relayFound(std::nullopt, std::nullopt),
         std::nullopt, Lang::en,
         GuideStep{relay,
                   true,
                   "Something relays your home network",
                   goal(Lang::en),
                   why(Lang::en),
                   "Another device on your tailnet relays the network this Mac is on, so you can "
                   "reach it before its own Tailscale has started.",
                   std::nullopt,
                   {},
                   {powerNoteEn},
                   std::nullopt,
                   std::nullopt,
                   false}},
        {"unnamed relay, path not measured, ja", relayFound(std::nullopt, std::nullopt),
         std::nullopt, Lang::ja,
         GuideStep{relay,
                   true,
                   "家のネットワークに入る中継役がある",
                   goal(Lang::ja),
                   why(Lang::ja),
                   "Tailscale の別の機器が、この Mac のいるネットワークを中継しています。この Mac "
                   "の Tailscale が動く前でも、外から届きます。",
                   std::nullopt,
                   {},
                   {powerNoteJa},
                   std::nullopt,
                   std::nullopt,
                   false}},
        {"own way in, en", ownWayIn(noRelay(TailscaleState::notRunning())), ann, Lang::en,
         GuideStep{relay,
                   true,
                   "You have another way onto your home network (your word)",
                   goal(Lang::en),
                   why(Lang::en),
                   "You said there is a way in other than Tailscale. Doravik Check cannot check "
                   "it, so confirm it with \"Try it while you are at home\" below.",
                   std::nullopt,
                   {},
                   {},
                   std::nullopt,
                   std::nullopt,
                   true}},
        {"own way in, ja", ownWayIn(noRelay(TailscaleState::notRunning())), ann, Lang::ja,
         GuideStep{relay,
                   true,
                   "家のネットワークに入る方法を用意してある（自己申告）",
                   goal(Lang::ja),
                   why(Lang::ja),
                   "Tailscale 以外の方法で入れると申告されています。Doravik Check "
                   "からは確かめられないので、下の「家にいるうちに試す」で確かめてください。",
                   std::nullopt,
                   {},
                   {},
                   std::nullopt,
                   std::nullopt,
                   true}},
        {"relay elsewhere, en", relayFound("Pixel", RelayPath::elsewhere), ann, Lang::en,
         GuideStep{relay,
                   false,
                   "The relay cannot be reached on your home network",
                   goal(Lang::en),
                   why(Lang::en),
                   "\"Pixel\" is on Tailscale, but not on the network this Mac is on: it answers "
                   "from another connection, such as mobile data. As it stands, nothing from "
                   "outside reaches your home network.",
                   "Put \"Pixel\" back on the same home network as this Mac, by Wi-Fi or cable.",
                   awayInstructionsEn("\"Pixel\""),
                   {},
                   std::nullopt,
                   std::nullopt,
                   false}},
        {"relay elsewhere, ja", relayFound("Pixel", RelayPath::elsewhere), ann, Lang::ja,
         GuideStep{relay,
                   false,
                   "中継役に家のネットワークから届かない",
                   goal(Lang::ja),
                   why(Lang::ja),
                   "「Pixel」は Tailscale にはつながっていますが、この Mac "
                   "のいるネットワークにいません。別の回線（モバイル通信など）から応答しています。"
                   "このままでは、外から家の中へ届きません。",
                   "「Pixel」を、この Mac と同じ家のネットワーク（Wi-Fi か有線）につなぎ直します。",
                   awayInstructionsJa("「Pixel」"),
                   {},
                   std::nullopt,
                   std::nullopt,
                   false}},
        {"unnamed relay unconfirmed, en", relayFound(std::nullopt, RelayPath::unconfirmed), ann,
         Lang::en,
         GuideStep{
             relay,
             false,
             "The relay cannot be reached on your home network",
             goal(Lang::en),
             why(Lang::en),
             "\"the relay\" shows as online on Tailscale, but could not be reached across the "
             "network this Mac is on: it did not answer, or only by a roundabout path. It may have "
             "left your home network, or stopped.",
             "Put \"the relay\" back on the same home network as this Mac, by Wi-Fi or cable.",
             awayInstructionsEn("\"the relay\""),
             {},
             std::nullopt,
             std::nullopt,
             false}},
        {"unnamed relay unconfirmed, ja", relayFound(std::nullopt, RelayPath::unconfirmed), ann,
         Lang::ja,
         GuideStep{
             relay,
             false,
             "中継役に家のネットワークから届かない",
             goal(Lang::ja),
             why(Lang::ja),
             "「中継役」は Tailscale 上ではオンラインですが、この Mac "
             "のいるネットワーク越しには届きませんでした（返事がないか、遠回りの経路でしか届きませ"
             "ん）。家のネットワークから外れているか、止まっている可能性があります。",
             "「中継役」を、この Mac と同じ家のネットワーク（Wi-Fi か有線）につなぎ直します。",
             awayInstructionsJa("「中継役」"),
             {},
             std::nullopt,
             std::nullopt,
             false}},
        {"relay offline, en", offlineRelay("pi"), ann, Lang::en,
         GuideStep{
             relay,
             false,
             "The relay is offline",
             goal(Lang::en),
             why(Lang::en),
             "\"pi\" is set up as a relay but is offline right now, so nothing gets through from "
             "outside.",
             "Check that \"pi\" has power, is on the network and is running Tailscale.",
             {plain("Make sure \"pi\" is powered on and connected to the network."),
              plain("Make sure Tailscale is running and signed in on that device."),
              plain(
                  "In the Tailscale admin console, check that the device's key has not expired.")},
             {},
             std::nullopt,
             std::nullopt,
             false}},
        {"relay offline, ja", offlineRelay("pi"), ann, Lang::ja,
         GuideStep{
             relay,
             false,
             "中継役がオフラインになっている",
             goal(Lang::ja),
             why(Lang::ja),
             "中継役「pi」は設定されていますが、いまオフラインです。このままでは外から届きません。",
             "「pi」の電源とネットワーク、Tailscale が動いているかを確かめます。",
             {plain("「pi」の電源が入っていて、ネットワークにつながっているか確かめます。"),
              plain("その機器で Tailscale が動いていて、サインインした状態か確かめます。"),
              plain("Tailscale の管理画面で、その機器の鍵の期限が切れていないか確かめます。")},
             {},
             std::nullopt,
             std::nullopt,
             false}},
        {"no way in, Tailscale not running, no identity, en", noRelay(TailscaleState::notRunning()),
         std::nullopt, Lang::en,
         noWayInStep(Lang::en,
                     "Tailscale is not running on this Mac, so Doravik Check cannot tell whether a "
                     "relay exists.",
                     "(this network)", "192.168.1.0/24")},
        {"no way in, Tailscale not running, no identity, ja", noRelay(TailscaleState::notRunning()),
         std::nullopt, Lang::ja,
         noWayInStep(
             Lang::ja,
             "この Mac の Tailscale が動いていないので、中継役があるかどうかを確かめられません。",
             "（このネットワーク）", "192.168.1.0/24")},
        {"no way in, Tailscale running, with identity, en",
         noRelay(TailscaleState::running("Running", true)), ann, Lang::en,
         noWayInStep(Lang::en, "No device was found relaying this network.", "10.0.0.0/8",
                     "10.0.0.0/8")},
        {"no way in, Tailscale running, with identity, ja",
         noRelay(TailscaleState::running("Running", true)), ann, Lang::ja,
         noWayInStep(Lang::ja, "このネットワークを中継している機器は見つかりませんでした。",
                     "10.0.0.0/8", "10.0.0.0/8")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row supplies the identity itself. It changes the text only in the rows with no way
        // in, where its network fills both the label and the command.
        expectSameStep(stepFor(c.facts, c.identity, c.lang), c.expected);
    }
}

// With no relay found, the step has to separate \"there is none\" from \"it could not be looked
// up\". Not installed shares its sentence with not running, while an unreadable state has its own.
TEST(RelayStep, NoWayInSaysWhyTailscaleCouldNotTell) {
    struct Row {
        TailscaleState tailscale;
        Lang lang;
        std::string found;
    };
    const std::vector<Row> rows{
        {TailscaleState::notInstalled(), Lang::en,
         "Tailscale is not running on this Mac, so Doravik Check cannot tell whether a relay "
         "exists."},
        {TailscaleState::notInstalled(), Lang::ja,
         "この Mac の Tailscale が動いていないので、中継役があるかどうかを確かめられません。"},
        {TailscaleState::unreadable(), Lang::en,
         "The state of Tailscale on this Mac could not be read, so Doravik Check cannot tell "
         "whether a relay exists."},
        {TailscaleState::unreadable(), Lang::ja,
         "この Mac の Tailscale "
         "の状態を読み取れなかったので、中継役があるかどうかを確かめられません。"},
        // Any answer from Tailscale counts as running, whatever its state word.
        {TailscaleState::running("NeedsLogin", false), Lang::en,
         "No device was found relaying this network."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.found);
        // The facts differ only in the Tailscale state, so a difference in the found sentence can
        // come from nothing else.
        const auto step = stepFor(noRelay(row.tailscale), ann, row.lang);
        // The title stays the same in every row. The uncertainty belongs in the found text, not in
        // the headline.
        EXPECT_EQ(step.title, row.lang == Lang::ja
                                  ? "家のネットワークに外から入る方法が見つからない"
                                  : "No way onto your home network was found");
        EXPECT_EQ(step.found, row.found);
    }
}

// A partial day is dropped, not rounded up, so the note does not promise more time than there is.
// The warning starts below 30 days.
TEST(RelayStep, KeyNoteCountsWholeDaysLeft) {
    struct Row {
        const char* name;
        double secondsLeft;
        Lang lang;
        std::vector<std::string> notes;
    };
    // Worked through: 29 days and 5 hours is 2,523,600 seconds, which divided by 86,400 is 29.2
    // and shows as 29. Three hours is 0.125 of a day and shows as 0. Exactly 30 days gives no
    // warning, which fixes the side on which the limit falls. One hour past expiry would also cut
    // down to 0 days, so an expired key has to be recognised before the division.
    const std::vector<Row> rows{
        {"29 days and some hours",
         29 * day + 5 * 3600,
         Lang::en,
         {"The relay's Tailscale key expires in 29 days. Disable key expiry for that device in the "
          "Tailscale admin console so it keeps working.",
          powerNoteEn}},
        {"29 days and some hours, ja",
         29 * day + 5 * 3600,
         Lang::ja,
         {"中継役の Tailscale の鍵が29日後に切れます。Tailscale "
          "の管理画面で、その機器の鍵の期限を無効にしておくと止まりません。",
          powerNoteJa}},
        {"a few hours",
         3 * 3600,
         Lang::en,
         {"The relay's Tailscale key expires in 0 days. Disable key expiry for that device in the "
          "Tailscale admin console so it keeps working.",
          powerNoteEn}},
        {"exactly 30 days", 30 * day, Lang::en, {powerNoteEn}},
        {"a year", 365 * day, Lang::ja, {powerNoteJa}},
        {"expired an hour ago",
         -3600,
         Lang::en,
         {"The relay's Tailscale key has expired. Sign in again on that device.", powerNoteEn}},
        {"expired an hour ago, ja",
         -3600,
         Lang::ja,
         {"中継役の Tailscale の鍵が期限切れです。その機器でサインインし直してください。",
          powerNoteJa}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Built afresh for each row from a relay that is reachable at home, because that is the
        // outcome in which these rows expect key notes.
        auto facts = relayFound("Apple TV", RelayPath::local);
        // The expiry is set relative to the same now that stepFor passes on. A negative number of
        // seconds puts it in the past.
        facts.homeRelayKeyExpiry = addSeconds(now, row.secondsLeft);
        const auto step = stepFor(facts, ann, row.lang);
        // Even an expired key leaves the step done: the key adds a note, while the verdict comes
        // from the relay being found and reachable.
        EXPECT_TRUE(step.done);
        // Comparing the whole list also fixes the order, with the key note first and the power
        // note after it.
        EXPECT_EQ(step.notes, row.notes);
    }
}

// Several facts can hold at once, and each row sets up a conflict to show which one wins. A relay
// reached at home beats the owner's word, that word beats a relay that is away, unconfirmed or
// offline, and an online relay beats an offline one.
TEST(RelayStep, CasesFollowTheirOrder) {
    struct Row {
        const char* name;
        Facts facts;
        bool done;
        bool selfDeclared;
        const char* title;
    };
    const char* atHome = "Something relays your home network";
    const char* own = "You have another way onto your home network (your word)";
    const char* away = "The relay cannot be reached on your home network";
    const char* offline = "The relay is offline";
    const char* none = "No way onto your home network was found";
    // The search result is emptied while the offline name stays. The step must then still report
    // the offline relay, not treat the missing answer as if a relay were there.
    auto unknownFound = offlineRelay("pi");
    unknownFound.homeRelayFound = std::nullopt;
    // Two relays at once: one online but not confirmed on this network, and one offline. The
    // advice must be about the first, which is closer to working.
    auto foundWithOfflineToo = relayFound("Apple TV", RelayPath::unconfirmed);
    foundWithOfflineToo.homeRelayOfflineName = "pi";
    // Moving a condition ahead of another in the guide should break at least one of these rows. A
    // new outcome needs a row against each neighbour it can occur together with.
    const std::vector<Row> rows{
        {"a relay at home needs no word from the owner",
         ownWayIn(relayFound("Apple TV", RelayPath::local)), true, false, atHome},
        {"the owner's word covers a relay away from home",
         ownWayIn(relayFound("Pixel", RelayPath::elsewhere)), true, true, own},
        {"the owner's word covers an unconfirmed relay",
         ownWayIn(relayFound("Pixel", RelayPath::unconfirmed)), true, true, own},
        {"the owner's word covers an offline relay", ownWayIn(offlineRelay("pi")), true, true, own},
        {"an online relay comes before an offline one", foundWithOfflineToo, false, false, away},
        {"a relay search that gave no answer counts as not found", unknownFound, false, false,
         offline},
        {"nothing at all", noRelay(TailscaleState::notInstalled()), false, false, none},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto step = stepFor(row.facts, ann, Lang::en);
        EXPECT_EQ(step.done, row.done);
        // Done alone does not tell a relay that was detected from one the owner only claims to
        // have. This flag does, and it must stay false when a relay at home was found, even if the
        // owner also gave their word.
        EXPECT_EQ(step.selfDeclared, row.selfDeclared);
        EXPECT_EQ(step.title, row.title);
        // Nothing about a relay can be changed in this Mac's System Settings, so no outcome may
        // offer a link there.
        EXPECT_FALSE(step.settingsURL);
        EXPECT_FALSE(step.settingsLabel);
    }
}

// The network text ends up in a command that the owner copies into Terminal, so it is used only
// when it has exactly the expected form. Anything else is replaced as a whole: the label becomes
// the general phrase and the command gets the fixed /24 network.
TEST(RelayStep, OnlyAPlainIPv4NetworkGoesIntoTheCommand) {
    // The label and the command are listed separately because for refused text they no longer show
    // the same network.
    struct Row {
        std::optional<std::string> subnet;
        std::string label;
        std::string command;
    };
    // The rows each break one rule. A length must be from 1 to 32, so /33 and /0 are refused, and
    // each of the four numbers must be at most 255, so 256 is refused. Three numbers, five
    // numbers, a missing length and an IPv6 network fail on their form. The first two rows show
    // that valid networks of different lengths pass through unchanged.
    const std::vector<Row> rows{
        {"192.168.178.0/24", "192.168.178.0/24",
         "sudo tailscale set --advertise-routes=192.168.178.0/24"},
        {"10.0.0.0/8", "10.0.0.0/8", "sudo tailscale set --advertise-routes=10.0.0.0/8"},
        {std::nullopt, "(this network)", "sudo tailscale set --advertise-routes=192.168.1.0/24"},
        // Text that is not a plain network would change what the owner runs with sudo.
        {"192.168.1.0/24; rm -rf ~", "(this network)",
         "sudo tailscale set --advertise-routes=192.168.1.0/24"},
        {"$(reboot)", "(this network)", "sudo tailscale set --advertise-routes=192.168.1.0/24"},
        {"192.168.1.0/33", "(this network)",
         "sudo tailscale set --advertise-routes=192.168.1.0/24"},
        {"192.168.1.0/0", "(this network)", "sudo tailscale set --advertise-routes=192.168.1.0/24"},
        // Only the form this program writes: no length of zero in disguise, no leading zeros.
        {"192.168.1.0/00", "(this network)",
         "sudo tailscale set --advertise-routes=192.168.1.0/24"},
        {"192.168.001.0/24", "(this network)",
         "sudo tailscale set --advertise-routes=192.168.1.0/24"},
        {"192.168.256.0/24", "(this network)",
         "sudo tailscale set --advertise-routes=192.168.1.0/24"},
        {"192.168.1/24", "(this network)", "sudo tailscale set --advertise-routes=192.168.1.0/24"},
        {"192.168.1.0.0/24", "(this network)",
         "sudo tailscale set --advertise-routes=192.168.1.0/24"},
        {"192.168.1.0", "(this network)", "sudo tailscale set --advertise-routes=192.168.1.0/24"},
        {"fd00::/64", "(this network)", "sudo tailscale set --advertise-routes=192.168.1.0/24"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.subnet.value_or("absent"));
        // Only the network varies. The address stays valid in each row, so a refusal can only come
        // from the network text.
        const LocalIdentity identity{"ann", std::nullopt, "192.168.1.20", row.subnet};
        // With no relay and no word from the owner, the step lands on the one outcome that
        // contains the command.
        const auto step = stepFor(noRelay(TailscaleState::notRunning()), identity, Lang::en);
        // Must stop the test on a mismatch, because the third element is read next.
        ASSERT_EQ(step.instructions.size(), 6u);
        // A reference into step, which lives until the end of this round of the loop.
        const auto& advertise = step.instructions[2];
        EXPECT_EQ(advertise.text,
                  "Make it a subnet router that advertises this network, " + row.label +
                      ". On an Apple TV, enter it under Subnet Router > Advertise New Route in the "
                      "Tailscale app. On Android, enter it under the avatar menu > Settings > "
                      "Subnet routing > Add route. On a computer, run this command.");
        // The command is optional, and an empty one never equals a string, so a missing command
        // fails here as well.
        EXPECT_EQ(advertise.command, row.command);
        // No other instruction carries a command.
        for (std::size_t i = 0; i < step.instructions.size(); ++i) {
            // Checks both directions at once: the third instruction must have a command, and the
            // other five must have none, so the network text cannot turn up in a second command
            // unnoticed.
            EXPECT_EQ(step.instructions[i].command.has_value(), i == 2);
        }
    }
}
