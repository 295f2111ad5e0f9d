/*
 * Pins the text of the card that Guide builds from facts about the Mac and its local identity, in
 * English and Japanese. Two tests compare a complete card line by line; the others vary one input
 * and look at the lines it affects, by index or by the heading above them. The indexes hold
 * because the card has 28 lines, or 29 when Screen Sharing and a login-screen app are both
 * present. Without a usable address there is no card at all.
 */
#include "core/guide/LockoutCard.h"

#include "core/guide/Guide.h"

#include <gtest/gtest.h>

using namespace quellin;

namespace {

// The shared starting identity: user name, computer name, address and subnet. Tests that need
// another one copy it or build their own.
const LocalIdentity ann{"ann", "Studio", "192.168.1.5", "192.168.1.0/24"};

// A relay named pi at home, Screen Sharing on, and Jump Desktop able to reach the login screen.
Facts preparedFacts() {
    Facts facts;
    facts.homeRelayFound = true;
    facts.homeRelayName = "pi";
    facts.screenSharingOn = true;
    // The card shortens this name: it prints "Jump Desktop", without "Connect".
    facts.remoteApps = {"Jump Desktop Connect"};
    return facts;
}

// Every line, empty lines kept, so a failure names the line.
std::vector<std::string> cardLines(const std::string& card) {
    // A text with n newlines gives n + 1 entries, so "a\n\nb" becomes "a", "", "b", and an empty
    // text gives one empty entry.
    std::vector<std::string> out;
    std::string::size_type start = 0;
    for (auto end = card.find('\n'); end != std::string::npos; end = card.find('\n', start)) {
        out.push_back(card.substr(start, end - start));
        start = end + 1;
    }
    // The rest after the last newline. If the card ended in a newline this would be an extra empty
    // entry, and the line count would no longer match.
    out.push_back(card.substr(start));
    return out;
}

void expectSameLines(const std::string& actual, const std::vector<std::string>& expected) {
    const auto lines = cardLines(actual);
    // Keeps the loop from indexing past the shorter list. A failure here leaves only this helper,
    // and the calling test goes on.
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Counts from 1 as an editor does, whereas the indexes in the tests below count from 0.
        SCOPED_TRACE("line " + std::to_string(i + 1));
        EXPECT_EQ(lines[i], expected[i]);
    }
}

// The line that follows "[4]" / "【4】": the connect line.
std::string lineAfter(const std::string& card, std::string_view heading) {
    const auto lines = cardLines(card);
    // Stopping one short keeps lines[i + 1] in range, so a heading on the very last line counts as
    // not found. The heading must match the whole line.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i] == heading) {
            return lines[i + 1];
        }
    }
    // ASSERT macros need a void function, so the failure is recorded without ending the test, and
    // the empty string returned then fails the caller's comparison too.
    ADD_FAILURE() << "no line " << heading;
    return {};
}

TEST(LockoutCardTest, EnglishCardLineByLine) {
    const auto card = Guide::card(preparedFacts(), ann, Lang::en);
    // Reading an empty optional would be undefined, so a missing card ends the test here.
    ASSERT_TRUE(card);
    // Neighbouring literals with no comma between them join into one expected line. A stray comma
    // would split that line and turn the 29 entries into 30.
    expectSameLines(
        *card,
        {
            "What to do when \"Studio\" has restarted and cannot be reached",
            "",
            "[1] Get onto your home network",
            "   Turn on Tailscale on the device in your hand. (relay: pi)",
            "",
            "[2] Connect over SSH to unlock",
            "   • On a Mac with an external drive attached (a Time Machine disk, for example), "
            "wait about three minutes after the restart before you start",
            "     (a precaution: all ten times the Mac froze, it was unlocked during or just "
            "before the check of that drive)",
            "   ssh ann@192.168.1.5",
            "   • When it says \"This system is locked.\", type the login password of \"Studio\"",
            "   • If it first asks yes/no, answer yes (a device connecting for the first time)",
            "   • Answer each prompt without delay (after about two minutes the connection is "
            "dropped; if so, run the same command again)",
            "   • In an SSH app: host 192.168.1.5, user ann, password authentication",
            "",
            "[3] Being disconnected is normal",
            "   It says \"System successfully unlocked.\" and the connection drops. Wait a minute "
            "or two.",
            "",
            "[4] Get to the screen",
            "   Connect with Screen Sharing to vnc://192.168.1.5",
            "   Jump Desktop connects as well.",
            "   The login screen appears. Log in.",
            "   Logging in also brings back Tailscale and your remote desktop apps.",
            "",
            "If it does not connect",
            "• Is [1] done (the relay has power and network)?",
            "• Has the address changed (it was 192.168.1.5 when this card was made)?",
            "• If it stops with \"REMOTE HOST IDENTIFICATION HAS CHANGED\", run this instead",
            "   ssh -o UserKnownHostsFile=~/.ssh/known_hosts_unlock ann@192.168.1.5",
            "• Otherwise, ask someone to type the password on the keyboard of \"Studio\"",
        });
    // A trailing newline would already upset the line count above; this check names that cause
    // directly.
    EXPECT_NE(card->back(), '\n');
}

// The layout matches the English card, 29 lines in the same order. Commands, the address and the
// quoted system messages stay untranslated, because the reader has to type them or recognise them
// on the screen.
TEST(LockoutCardTest, JapaneseCardLineByLine) {
    const auto card = Guide::card(preparedFacts(), ann, Lang::ja);
    ASSERT_TRUE(card);
    expectSameLines(
        *card,
        {
            "「Studio」が再起動して届かなくなったときの手順",
            "",
            "【1】家のネットワークに入る",
            "   手元の機器で Tailscale をオンにします。（中継役: pi）",
            "",
            "【2】SSH でつないで鍵を開ける",
            "   ・外付けのドライブ（Time Machine 用など）をつないである Mac "
            "は、再起動から3分ほど待ってから始める",
            "     （用心です。Mac "
            "が固まった10回は、どれもドライブの点検の途中か直前に鍵を開けていました）",
            "   ssh ann@192.168.1.5",
            "   ・「This system is locked.」と出たら、「Studio」のログインパスワードを入れる",
            "   ・その前に yes/no を聞かれたら yes と答える（初めてつなぐ機器のとき）",
            "   "
            "・聞かれたことには待たせずに答える（2分ほどで接続が切れます。切れたら同じコマンドをも"
            "う一度）",
            "   ・SSH アプリの場合: 接続先 192.168.1.5、ユーザ名 ann、パスワード認証",
            "",
            "【3】切断されても正常",
            "   「System successfully unlocked.」と出て、接続が切れます。1〜2分待ちます。",
            "",
            "【4】画面に入る",
            "   画面共有で vnc://192.168.1.5 につなぎます。",
            "   Jump Desktop でもつながります。",
            "   ログイン画面が出るので、ログインします。",
            "   ログインすると、Tailscale やリモート操作アプリも戻ります。",
            "",
            "つながらないとき",
            "・【1】ができているか（中継役の電源とネットワーク）",
            "・アドレスが変わっていないか（このカードを作ったときは 192.168.1.5）",
            "・「REMOTE HOST IDENTIFICATION HAS CHANGED」と出て止まるときは、かわりに次を実行する",
            "   ssh -o UserKnownHostsFile=~/.ssh/known_hosts_unlock ann@192.168.1.5",
            "・だめなら、誰かに「Studio」のキーボードでパスワードを入れてもらう",
        });
    EXPECT_NE(card->back(), '\n');
}

// The name appears in three places, the title, the password line and the last line, and each must
// switch to the fallback without leaving empty quotation marks.
TEST(LockoutCardTest, NoComputerNameSaysYourMacUnquoted) {
    LocalIdentity nameless = ann;
    nameless.computerName.reset();
    Facts facts;
    facts.screenSharingOn = true;

    // value() throws when there is no card, which fails the test instead of reading an empty
    // optional.
    const auto ja = cardLines(Guide::card(facts, nameless, Lang::ja).value());
    // With no remote app in the facts the card lacks the "connects as well" line, hence 28 lines
    // instead of 29. The assertion also guards the fixed indexes, the highest being 27.
    ASSERT_EQ(ja.size(), 28u);
    EXPECT_EQ(ja[0], "Macが再起動して届かなくなったときの手順");
    EXPECT_EQ(ja[9], "   ・「This system is locked.」と出たら、Macのログインパスワードを入れる");
    EXPECT_EQ(ja[27], "・だめなら、誰かにMacのキーボードでパスワードを入れてもらう");

    const auto en = cardLines(Guide::card(facts, nameless, Lang::en).value());
    ASSERT_EQ(en.size(), 28u);
    EXPECT_EQ(en[0], "What to do when your Mac has restarted and cannot be reached");
    EXPECT_EQ(en[9],
              "   • When it says \"This system is locked.\", type the login password of your Mac");
    EXPECT_EQ(en[27], "• Otherwise, ask someone to type the password on the keyboard of your Mac");
}

TEST(LockoutCardTest, ReachLineFollowsTheWayOntoTheHomeNetwork) {
    struct Case {
        const char* name;
        // Has three states: found, not found, and unknown when empty. The last two rows expect the
        // same wording for unknown as for not found.
        std::optional<bool> relayFound;
        std::optional<std::string> relayName;
        bool otherWayIn;
        std::string en;
        std::string ja;
    };
    // The order of precedence is a found relay, then the owner's own way, then the hint that no
    // relay is set up. The name "stale" goes with a relay that was not found and must not reach
    // the card.
    const Case cases[] = {
        {"relay without a name", true, std::nullopt, false,
         "   Turn on Tailscale on the device in your hand.",
         "   手元の機器で Tailscale をオンにします。"},
        // The relay that was seen wins over the owner's word.
        {"relay and own way", true, "pi", true,
         "   Turn on Tailscale on the device in your hand. (relay: pi)",
         "   手元の機器で Tailscale をオンにします。（中継役: pi）"},
        {"own way only", false, std::nullopt, true,
         "   Get onto your home network the way you set up (your VPN, for example).",
         "   用意してある方法（VPN など）で、家のネットワークに入ります。"},
        {"nothing", false, "stale", false,
         "   Turn on Tailscale on the device in your hand. (No relay has been set up yet.)",
         "   手元の機器で Tailscale をオンにします。（中継役がまだ用意されていません）"},
        {"relay unknown", std::nullopt, std::nullopt, false,
         "   Turn on Tailscale on the device in your hand. (No relay has been set up yet.)",
         "   手元の機器で Tailscale をオンにします。（中継役がまだ用意されていません）"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Facts facts;
        facts.homeRelayFound = c.relayFound;
        facts.homeRelayName = c.relayName;
        facts.otherWayIn = c.otherWayIn;
        // Index 3 is the line under heading [1]: title, blank line, heading, then this one. at()
        // throws if the card is shorter.
        EXPECT_EQ(cardLines(Guide::card(facts, ann, Lang::en).value()).at(3), c.en);
        EXPECT_EQ(cardLines(Guide::card(facts, ann, Lang::ja).value()).at(3), c.ja);
    }
}

TEST(LockoutCardTest, ConnectLineFollowsScreenSharingAndLoginScreenApps) {
    struct Case {
        const char* name;
        bool screenSharing;
        std::vector<std::string> remoteApps;
        std::string en;
        std::string ja;
    };
    // AnyDesk is in each list but never in the expected text, since it does not count as an app
    // that reaches the login screen. With Jump Desktop Connect beside it, only Jump Desktop is
    // named; with AnyDesk alone and Screen Sharing off, the line falls back to general wording.
    const Case cases[] = {
        {"screen sharing only",
         true,
         {"AnyDesk"},
         "   Connect with Screen Sharing to vnc://192.168.1.5",
         "   画面共有で vnc://192.168.1.5 につなぎます。"},
        {"login-screen app only",
         false,
         {"AnyDesk", "Jump Desktop Connect"},
         "   Connect with Jump Desktop.",
         "   Jump Desktop でつなぎます。"},
        {"neither",
         false,
         {"AnyDesk"},
         "   Connect with your usual remote desktop app.",
         "   いつものリモート操作アプリでつなぎます。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Facts facts;
        facts.screenSharingOn = c.screenSharing;
        facts.remoteApps = c.remoteApps;
        const auto en = Guide::card(facts, ann, Lang::en).value();
        const auto ja = Guide::card(facts, ann, Lang::ja).value();
        // Found by its heading, so the check does not depend on how many lines come before it.
        EXPECT_EQ(lineAfter(en, "[4] Get to the screen"), c.en);
        EXPECT_EQ(lineAfter(ja, "【4】画面に入る"), c.ja);
        // Only Screen Sharing with a login-screen app takes a second line.
        EXPECT_EQ(cardLines(en).size(), 28u);
        // When only one of the two ways is available, or neither, the connect step stays a single
        // line and the card keeps its 28 lines.
        EXPECT_EQ(cardLines(ja).size(), 28u);
    }
}

// Names keep the order given, with "・" between them in Japanese and a comma and space in English.
// An empty list gives an empty string, not a lone separator.
TEST(LockoutCardTest, NamesAreListedPerLanguage) {
    EXPECT_EQ(Guide::listed({"Jump Desktop", "AnyDesk"}, Lang::ja), "Jump Desktop・AnyDesk");
    EXPECT_EQ(Guide::listed({"Jump Desktop", "AnyDesk"}, Lang::en), "Jump Desktop, AnyDesk");
    EXPECT_EQ(Guide::listed({}, Lang::en), "");
}

// The facts are the fully prepared ones, so the identity alone accounts for the missing card. The
// cases cover no identity, an identity without an address, an address with text after it, and an
// IPv6 address.
TEST(LockoutCardTest, NoCardWithoutAUsableAddress) {
    const std::optional<LocalIdentity> cases[] = {
        std::nullopt,
        LocalIdentity{"ann", "Studio", std::nullopt, std::nullopt},
        // The address goes into commands: anything but a dotted-decimal IPv4 address is not used.
        LocalIdentity{"ann", "Studio", "192.168.1.5; rm -rf ~", std::nullopt},
        LocalIdentity{"ann", "Studio", "fe80::1", std::nullopt},
    };
    for (const auto& identity : cases) {
        // Checks the identity before its address, as either may be empty.
        SCOPED_TRACE(identity && identity->address ? *identity->address : "no address");
        EXPECT_EQ(Guide::card(preparedFacts(), identity, Lang::en), std::nullopt);
        // The address lookup must refuse the same identities as the card does.
        EXPECT_EQ(Guide::cardAddress(identity), std::nullopt);
    }
}

TEST(LockoutCardTest, UnusualUserNameIsPassedAsOneQuotedLoginName) {
    struct Case {
        std::string user;
        std::string shortCommand;
        std::string cardCommand;
    };
    // A plain name such as ann.b-c_1 keeps the user@address form; the others go to -l as one
    // single-quoted word. Inside single quotes the shell expands nothing, so $(id) stays literal.
    // A quote in the name closes the word, adds an escaped quote and reopens it: a'b becomes
    // 'a'\''b'. The name with a leading hyphen is read as the value of -l, not as an option of its
    // own.
    const Case cases[] = {
        {"ann.b-c_1", "ssh ann.b-c_1@192.168.1.5",
         "ssh -o UserKnownHostsFile=~/.ssh/known_hosts_unlock ann.b-c_1@192.168.1.5"},
        {"ann smith", "ssh -l 'ann smith' 192.168.1.5",
         "ssh -o UserKnownHostsFile=~/.ssh/known_hosts_unlock -l 'ann smith' 192.168.1.5"},
        {"-oProxyCommand=x", "ssh -l '-oProxyCommand=x' 192.168.1.5",
         "ssh -o UserKnownHostsFile=~/.ssh/known_hosts_unlock -l '-oProxyCommand=x' 192.168.1.5"},
        {"a'b", "ssh -l 'a'\\''b' 192.168.1.5",
         "ssh -o UserKnownHostsFile=~/.ssh/known_hosts_unlock -l 'a'\\''b' 192.168.1.5"},
        {"$(id)", "ssh -l '$(id)' 192.168.1.5",
         "ssh -o UserKnownHostsFile=~/.ssh/known_hosts_unlock -l '$(id)' 192.168.1.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        const LocalIdentity identity{c.user, "Studio", "192.168.1.5", std::nullopt};
        // Default facts bring no second connect line, so the card has 28 lines. Index 26 relies on
        // that: with both ways to connect, the known-hosts command would move to 27, while 8 and
        // 12 lie before that point and would not shift.
        const auto lines = cardLines(Guide::card(Facts{}, identity, Lang::en).value());
        EXPECT_EQ(lines.at(8), "   " + c.shortCommand);
        EXPECT_EQ(lines.at(26), "   " + c.cardCommand);
        // The SSH-app line names the account as it is: nothing there is run.
        EXPECT_EQ(lines.at(12), "   • In an SSH app: host 192.168.1.5, user " + c.user +
                                    ", password authentication");
    }
}

} // namespace
