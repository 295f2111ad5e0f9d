/*
 * Tests SafeRestart from the decision whether to offer it, through the texts that explain it, to
 * the zsh script that carries it out. availability() reduces two facts to one of four values, and
 * that value chooses the headline and the explanation. The script is tested line by line as text
 * and then by running it in ScriptSandbox, which records the commands called. Texts that belong to
 * TimeMachineGuard are fetched from it, so rewording them there needs no edit here.
 */
#include "core/restart/SafeRestart.h"

#include "core/base/JsonCoding.h"
#include "core/base/TextLines.h"
#include "core/restart/TimeMachineGuard.h"
#include "tests/support/ScriptSandbox.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <tuple>

using namespace quellin;
using quellin::testing::guardMessages;
using quellin::testing::ScriptSandbox;
using quellin::testing::splitLines;
using Availability = SafeRestart::Availability;

namespace {

// Sets only the two facts that availability is tested on. They have the same type, so mind the
// order: FileVault first, support second.
Facts factsWith(std::optional<bool> fileVaultOn, std::optional<bool> authRestartSupported) {
    Facts facts;
    facts.fileVaultOn = fileVaultOn;
    facts.authRestartSupported = authRestartSupported;
    return facts;
}

GuideStep step(GuideStep::Kind kind, bool done) {
    GuideStep s;
    s.kind = kind;
    s.done = done;
    return s;
}

// The flag is the part that matters: true leads to the lines about connecting with Screen Sharing,
// false to the line saying it is off. The title and text given here do not appear in the expected
// explanation.
GuideNote afterUnlock(bool ok) {
    return GuideNote{ok, "After unlocking", "text", std::nullopt, std::nullopt};
}

// The after-restart lines, as they read with their bullets.
enum class After { first, apps, switchDisplays, sharingAt, sharing, sharingOff, relay, last };

// Holds an entry for each After value, as does afterJa; availableExplanation() looks lines up with
// at(), which throws for a value without one. The app names and the address are the ones set on
// the guides in ExplanationWhenAvailable, so they have to change together.
const std::map<After, std::string> afterEn{
    {After::first, "• The disk unlocks by itself and the Mac goes on to the login screen. Logging "
                   "in is up to you."},
    {After::apps, "• From outside, wait a minute or so and connect with Jump Desktop, RustDesk: "
                  "the login screen appears, and you log in there. It reaches the Mac even with "
                  "no relay at home."},
    {After::switchDisplays, "• If you cannot see the login screen, switch displays: on a Mac "
                            "with several, it may be on another one."},
    {After::sharingAt,
     "• From outside, connect with Screen Sharing to vnc://192.168.1.20 and log in."},
    {After::sharing, "• From outside, connect with Screen Sharing and log in."},
    {After::sharingOff, "• Screen Sharing is off. Logging in from outside takes a remote desktop "
                        "app that can connect before anyone has logged in."},
    {After::relay, "• There is no way onto your home network from outside yet, so you may not "
                   "reach the login screen while away (step 3 in the guide)."},
    {After::last,
     "• Logging in also brings back Tailscale and the other apps that start after login."},
};

const std::map<After, std::string> afterJa{
    {After::first,
     "・ディスクの鍵は自動で開き、ログイン画面まで進みます。ログインは自分でします。"},
    {After::apps, "・外からは、1分ほど待ってから Jump Desktop・RustDesk でつなぐと、ログイン画面が"
                  "出ます。そこでログインします。家に中継役がなくても届きます。"},
    {After::switchDisplays, "・ログイン画面が見当たらないときは、表示する画面を切り替えます（画面"
                            "が複数ある Mac では、別の画面に出ることがあります）。"},
    {After::sharingAt, "・外からは、画面共有で vnc://192.168.1.20 につないでログインします。"},
    {After::sharing, "・外からは、画面共有でつないでログインします。"},
    {After::sharingOff, "・画面共有がオフです。外からログインするには、ログイン前の画面につなげら"
                        "れるリモート操作アプリが要ります。"},
    {After::relay, "・家のネットワークに外から入る道がまだ用意されていません。外にいるあいだは、"
                   "ログイン画面に届かないことがあります（準備ガイドの3番）。"},
    {After::last, "・ログインすると、Tailscale などログインのあとに動くアプリも戻ります。"},
};

// The whole explanation for `available`, from its fixed parts, the name suffix and the
// after-restart lines.
std::string availableExplanation(Lang lang, const std::string& suffix,
                                 const std::vector<After>& after) {
    std::vector<std::string> lines;
    for (const auto line : after) {
        lines.push_back((lang == Lang::ja ? afterJa : afterEn).at(line));
    }
    // Both languages place the parts alike: the name suffix closes the second prompt line, the
    // chosen bullets follow the after-restart heading, and the Time Machine note is the third
    // point under the last heading.
    if (lang == Lang::ja) {
        return "ふつうに再起動すると、ディスクの鍵がかかった画面で止まり、誰かが鍵を開けるまで、画"
               "面"
               "共有もリモート操作アプリも動きません。「安全に再起動」は、次の1回の再起動だけ、その"
               "鍵を自動で開けて、ログイン画面まで進めます。\n\n「ターミナルで実行」を押すとターミ"
               "ナルが開き、次を実行します。\n\nsudo fdesetup authrestart\n\nターミナルでは、次の"
               "順に聞かれます。\n1) Password: … この Mac のログインパスワード\n2) Enter the user "
               "name: … ユーザ名" +
               suffix +
               "\n3) Enter the password for user …: … もう一度ログインパスワード\n3つ目を入れると、"
               "すぐに再起動が始まります。開いている書類は先に保存してください。\n\n再起動のあと"
               "\n" +
               joined(lines, "\n") +
               "\n\n知っておくこと\n・再起動が終わるまでのあいだ、ディスクの鍵がこの Mac の中に一時"
               "的に保管されます。\n・効くのは、この操作で始める再起動だけです。停電のあとの起動に"
               "は"
               "効きません。アップデートに伴う再起動で効くかは、確かめられていません。\n・" +
               TimeMachineGuard::note(lang) +
               "\n・パスワードは Doravik Check には渡りません。入力するのはターミナルです。";
    }
    return "An ordinary restart stops at a screen where the disk is still locked, and until "
           "someone unlocks it neither Screen Sharing nor remote desktop apps are running. Safe "
           "Restart unlocks the disk by itself for the next restart only, and carries on to the "
           "login screen.\n\n\"Run in Terminal\" opens Terminal and runs this.\n\nsudo fdesetup "
           "authrestart\n\nTerminal asks for these, in this order.\n1) Password: … this Mac's "
           "login password\n2) Enter the user name: … your user name" +
           suffix +
           "\n3) Enter the password for user …: … the login password once more\nThe restart "
           "begins as soon as you enter the third, so save your open documents first.\n\nAfter "
           "the restart\n" +
           joined(lines, "\n") +
           "\n\nWorth knowing\n• Until the restart is over, a key to the disk is kept inside this "
           "Mac for the time being.\n• It only covers the restart this starts. It does not help "
           "after a power cut, and whether it covers the restart of an update has not been "
           "confirmed.\n• " +
           TimeMachineGuard::note(lang) +
           "\n• Doravik Check never receives your password. You type it in Terminal.";
}

// Handed to TimeMachineGuard::stopLines, and looked for again in the output when the script is
// run. The line-by-line test expects it unescaped between single quotes, which works only while
// the text has no apostrophe.
const std::string gaveUpEn = "The backup did not stop, so the Mac will not be restarted. Choose "
                             "Safe Restart again once Time Machine has finished.";
const std::string gaveUpJa = "バックアップが止まりませんでした。再起動は見送ります。Time Machine "
                             "が終わってから、もう一度「安全に再起動」を選んでください。";

} // namespace

// The same name has to come back from rawValue, parseAvailability and both directions of JSON, so
// the plain and the JSON form cannot drift apart.
TEST(SafeRestart, AvailabilityRawValues) {
    const std::vector<std::pair<Availability, std::string>> names{
        {Availability::available, "available"},
        {Availability::notNeeded, "notNeeded"},
        {Availability::unsupported, "unsupported"},
        {Availability::unknown, "unknown"},
    };
    for (const auto& [availability, name] : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(SafeRestart::rawValue(availability), name);
        EXPECT_EQ(SafeRestart::parseAvailability(name), availability);
        EXPECT_EQ(nlohmann::json(availability), nlohmann::json(name));
        EXPECT_EQ(nlohmann::json(name).get<Availability>(), availability);
    }
    // Near misses: the match is exact, so other capitals, a leading space, an empty text or part
    // of a name are rejected. parseAvailability answers with nullopt, while reading from JSON
    // throws, with the same error as for a value that is not a string.
    for (const auto* other : {"Available", "notneeded", "UNKNOWN", "", " unknown", "supported"}) {
        SCOPED_TRACE(other);
        EXPECT_EQ(SafeRestart::parseAvailability(other), std::nullopt);
        EXPECT_THROW(nlohmann::json(other).get<Availability>(), coding::DecodingError);
    }
    EXPECT_THROW(nlohmann::json(1).get<Availability>(), coding::DecodingError);
}

// Covers all nine combinations of the two facts. FileVault unknown gives unknown and FileVault off
// gives notNeeded, whatever the support fact says. Only with FileVault on does support decide, and
// there an unset one gives unknown, not unsupported.
TEST(SafeRestart, FileVaultDecidesBeforeSupport) {
    struct Case {
        std::optional<bool> fileVaultOn;
        std::optional<bool> authRestartSupported;
        Availability expected;
    };
    const std::vector<Case> cases{
        {std::nullopt, std::nullopt, Availability::unknown},
        {std::nullopt, true, Availability::unknown},
        {std::nullopt, false, Availability::unknown},
        {false, std::nullopt, Availability::notNeeded},
        {false, true, Availability::notNeeded},
        {false, false, Availability::notNeeded},
        {true, std::nullopt, Availability::unknown},
        {true, true, Availability::available},
        {true, false, Availability::unsupported},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "fileVaultOn " << c.fileVaultOn.value_or(-1)
                                          << " support " << c.authRestartSupported.value_or(-1));
        EXPECT_EQ(SafeRestart::availability(factsWith(c.fileVaultOn, c.authRestartSupported)),
                  c.expected);
    }
}

TEST(SafeRestart, TitleAndHeadlines) {
    EXPECT_EQ(SafeRestart::menuTitle(Lang::en), "Safe Restart");
    EXPECT_EQ(SafeRestart::menuTitle(Lang::ja), "安全に再起動");
    const std::vector<std::tuple<Availability, std::string, std::string>> cases{
        {Availability::available, "Restart to a screen you can connect to from outside",
         "再起動のあと、外からつなげる画面まで自動で進めます"},
        {Availability::notNeeded, "This Mac does not need it", "この Mac では必要ありません"},
        {Availability::unsupported, "Not available on this Mac", "この Mac では使えません"},
        {Availability::unknown, "Could not tell whether it is available",
         "使えるかどうかを確かめられませんでした"},
    };
    for (const auto& [availability, en, ja] : cases) {
        SCOPED_TRACE(SafeRestart::rawValue(availability));
        EXPECT_EQ(SafeRestart::headline(availability, Lang::en), en);
        EXPECT_EQ(SafeRestart::headline(availability, Lang::ja), ja);
    }
}

TEST(SafeRestart, ExplanationsWhenNotAvailable) {
    const std::vector<std::tuple<Availability, std::string, std::string>> cases{
        {Availability::notNeeded,
         "FileVault (disk encryption) is off, so a restart does not stop at a password screen. "
         "An ordinary restart is fine.",
         "FileVault（ディスクの暗号化）がオフなので、再起動してもパスワード画面では止まりません。"
         "ふつうに再起動して大丈夫です。"},
        {Availability::unsupported,
         "This Mac cannot restart past the password screen. Restart it while you are at home, or "
         "unlock it from outside as described in the guide.",
         "この Mac は、パスワード画面を飛ばす再起動に対応していません。再起動は家にいるときにするか"
         "、「締め出されないための準備」の方法で外から鍵を開けます。"},
        {Availability::unknown,
         "The FileVault state, or whether this Mac supports it, could not be read. You can try by "
         "running this in Terminal.\n\nsudo fdesetup authrestart",
         "FileVault の状態か、この Mac が対応しているかを読み取れませんでした。ターミナルで次を実行"
         "すると試せます。\n\nsudo fdesetup authrestart"},
    };
    // A guide with an app in it, so that the text would change if the guide were consulted. Each
    // availability is checked with four pairings of name and guide in two languages, eight
    // comparisons in all.
    UnlockGuide guide;
    guide.loginScreenApps = {"RustDesk"};
    for (const auto& [availability, en, ja] : cases) {
        SCOPED_TRACE(SafeRestart::rawValue(availability));
        // The name and the guide only matter when the offer is made.
        for (const auto& name : {std::optional<std::string>(), std::optional<std::string>("ann")}) {
            for (const auto& g :
                 {std::optional<UnlockGuide>(), std::optional<UnlockGuide>(guide)}) {
                EXPECT_EQ(SafeRestart::explanation(availability, name, g, Lang::en), en);
                EXPECT_EQ(SafeRestart::explanation(availability, name, g, Lang::ja), ja);
            }
        }
    }
}

// A non-empty name is added in brackets. With a guide, the lines on how to get in are chosen in
// order: apps that work at the login screen, then Screen Sharing with its address, without one, or
// off. The relay line follows when the guide has steps but no relay step that is done, and is left
// out when apps are listed.
TEST(SafeRestart, ExplanationWhenAvailable) {
    // Everything is set here at once: apps, sharing on, an address and a relay not done. Only the
    // apps should count, so neither the sharing lines nor the relay warning may appear.
    UnlockGuide appsGuide;
    appsGuide.loginScreenApps = {"Jump Desktop", "RustDesk"};
    appsGuide.afterUnlock = afterUnlock(true);
    appsGuide.cardAddress = "192.168.1.20";
    appsGuide.steps = {step(GuideStep::Kind::remoteLogin, true),
                       step(GuideStep::Kind::network, true), step(GuideStep::Kind::relay, false)};

    // Has the same undone relay step but no apps, so the warning does appear. The address is
    // present and must be ignored because sharing is off.
    UnlockGuide sharingOffRelayMissing;
    sharingOffRelayMissing.afterUnlock = afterUnlock(false);
    sharingOffRelayMissing.cardAddress = "192.168.1.20";
    sharingOffRelayMissing.steps = appsGuide.steps;

    // Sharing on with an address gives the line that names it. The relay step is done, so there is
    // no warning, and the undone Remote Login step must not cause one.
    UnlockGuide sharingAtAddress;
    sharingAtAddress.afterUnlock = afterUnlock(true);
    sharingAtAddress.cardAddress = "192.168.1.20";
    sharingAtAddress.steps = {step(GuideStep::Kind::remoteLogin, false),
                              step(GuideStep::Kind::relay, true)};

    // Without an address the shorter sharing line is used. The steps are empty, which leaves
    // nothing to judge the relay by, so no warning is expected.
    UnlockGuide sharingWithoutAddress;
    sharingWithoutAddress.afterUnlock = afterUnlock(true);

    // Steps exist but none is a relay, which counts the same as a relay that is not done.
    // afterUnlock is left unset and is read as sharing off.
    UnlockGuide noRelayStep;
    noRelayStep.steps = {step(GuideStep::Kind::remoteLogin, true),
                         step(GuideStep::Kind::network, true)};

    struct Case {
        const char* name;
        std::optional<std::string> userName;
        std::optional<UnlockGuide> guide;
        std::string suffixEn;
        std::string suffixJa;
        std::vector<After> after;
    };
    // An empty name must leave no brackets behind, just like no name. No guide and an empty guide
    // differ: without one nothing is said about getting in, while an empty one gives the line that
    // sharing is off.
    const std::vector<Case> cases{
        {"no name, no guide", std::nullopt, std::nullopt, "", "", {After::first, After::last}},
        {"name, no guide", "ann", std::nullopt, " (ann)", "（ann）", {After::first, After::last}},
        {"empty name", "", std::nullopt, "", "", {After::first, After::last}},
        {"login-screen apps win, no relay warning",
         "ann",
         appsGuide,
         " (ann)",
         "（ann）",
         {After::first, After::apps, After::switchDisplays, After::last}},
        {"sharing off, relay not done",
         std::nullopt,
         sharingOffRelayMissing,
         "",
         "",
         {After::first, After::sharingOff, After::relay, After::last}},
        {"sharing at the card address, relay done",
         std::nullopt,
         sharingAtAddress,
         "",
         "",
         {After::first, After::sharingAt, After::last}},
        {"sharing without an address, no steps",
         std::nullopt,
         sharingWithoutAddress,
         "",
         "",
         {After::first, After::sharing, After::last}},
        {"no relay step at all",
         std::nullopt,
         noRelayStep,
         "",
         "",
         {After::first, After::sharingOff, After::relay, After::last}},
        {"empty guide",
         std::nullopt,
         UnlockGuide{},
         "",
         "",
         {After::first, After::sharingOff, After::last}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SafeRestart::explanation(Availability::available, c.userName, c.guide, Lang::en),
                  availableExplanation(Lang::en, c.suffixEn, c.after));
        EXPECT_EQ(SafeRestart::explanation(Availability::available, c.userName, c.guide, Lang::ja),
                  availableExplanation(Lang::ja, c.suffixJa, c.after));
    }
}

// Compares the script as text, so quoting and indentation count. Both languages share the ending
// except for one message.
TEST(SafeRestart, ScriptLineByLine) {
    // With print -r -- zsh neither interprets backslashes in the text nor takes a leading dash for
    // an option. The apostrophe in "this Mac's" is written '\'' because a single-quoted string has
    // to be closed, given an escaped quote and reopened. ${USER} stands outside the single quotes,
    // so it is filled in when the script runs.
    const std::vector<std::string> en{
        "#!/bin/zsh",
        "clear",
        "print -r -- 'Doravik Check: Safe Restart'",
        "print -r -- ''",
        "print -r -- 'For the next restart only, the disk unlocks by itself and the Mac goes on "
        "to the login screen.'",
        "print -r -- 'You will be asked for these, in this order.'",
        R"(print -r -- '  1) Password:                      this Mac'\''s login password')",
        "print -r -- '  2) Enter the user name:           your user name (shown below)'",
        "print -r -- '  3) Enter the password for user:   the login password once more'",
        "print -r -- 'Nothing shows while you type a password. Press Return when done.'",
        "print -r -- 'The restart begins as soon as you enter the third.'",
        "print -r -- 'Press Control-C to cancel.'",
        "print",
        R"(print -r -- 'User name: '"${USER}")",
        "print",
    };
    const std::vector<std::string> ja{
        "#!/bin/zsh",
        "clear",
        "print -r -- 'Doravik Check: 安全に再起動'",
        "print -r -- ''",
        "print -r -- '次の1回の再起動だけ、ディスクの鍵を自動で開けて、ログイン画面まで進めます。'",
        "print -r -- 'このあと、次の順に聞かれます。'",
        "print -r -- '  1) Password:                      この Mac のログインパスワード'",
        "print -r -- '  2) Enter the user name:           ユーザ名（下に表示）'",
        "print -r -- '  3) Enter the password for user:   もう一度ログインパスワード'",
        "print -r -- 'パスワードは打っても画面に出ません。打ち終わったら Enter を押します。'",
        "print -r -- '3つ目を入れると、すぐに再起動が始まります。'",
        "print -r -- 'やめるときは Control と C を同時に押します。'",
        "print",
        R"(print -r -- 'ユーザ名: '"${USER}")",
        "print",
    };
    const std::vector<std::tuple<Lang, std::vector<std::string>, std::string, std::string>> cases{
        {Lang::en, en, gaveUpEn, "The restart did not start. See the messages above."},
        {Lang::ja, ja, gaveUpJa, "再起動は始まりませんでした。上の表示を確かめてください。"},
    };
    for (const auto& [lang, opening, gaveUp, failed] : cases) {
        SCOPED_TRACE(rawValue(lang));
        auto expected = opening;
        // stopLines gets the message to print if the backup will not stop. Its other lines are
        // taken as they come, so what is pinned here is their place between the opening and the
        // restart command.
        const auto guard = TimeMachineGuard::stopLines(lang, gaveUp);
        expected.insert(expected.end(), guard.begin(), guard.end());
        // The exit status is saved on the very next line, since any command in between would
        // replace $?. It is then passed on by exit, so a refused restart ends the script with that
        // status. The empty last entry means the script text ends with a newline.
        expected.insert(expected.end(), {
                                            "/usr/bin/sudo /usr/bin/fdesetup authrestart",
                                            "result=$?",
                                            "if [[ $result -ne 0 ]]; then",
                                            "    print",
                                            "    print -r -- '" + failed + "'",
                                            "fi",
                                            "exit $result",
                                            "",
                                        });
        const auto lines = splitLines(SafeRestart::script(lang));
        // 40 is 15 opening lines, 17 from the guard and 8 at the end, counting the empty last
        // entry. If the guard grows or shrinks, this number has to follow.
        EXPECT_EQ(lines.size(), 40u);
        EXPECT_EQ(lines, expected);
        ASSERT_GE(lines.size(), 24u);
        // Index 23 is the ninth guard line, as the guard starts at index 15. The comparison above
        // takes the guard's lines from stopLines itself, so it could not notice the message
        // missing from them; this line does.
        EXPECT_EQ(lines[23], "            print -r -- '" + gaveUp + "'");
    }
}

// The three explanations line up in Terminal only if each prompt is padded to the same width. "
// 1) Password:" has 14 characters and needs 22 spaces, "  3) Enter the password for user:" has 33
// and needs 3; both reach column 36.
TEST(SafeRestart, PromptExplanationsStartInOneColumn) {
    const auto lines = splitLines(SafeRestart::script(Lang::en));
    ASSERT_GE(lines.size(), 9u);
    const std::string quoteOpens = "print -r -- '";
    for (const auto& [index, prompt] : std::vector<std::pair<std::size_t, std::string>>{
             {6, "  1) Password:"},
             {7, "  2) Enter the user name:"},
             {8, "  3) Enter the password for user:"}}) {
        SCOPED_TRACE(prompt);
        // Cuts off the 13 characters up to and including the opening quote, which are not printed,
        // so positions count from the start of the visible text.
        const std::string text = lines[index].substr(quoteOpens.size());
        EXPECT_EQ(text.rfind(prompt, 0), 0u);
        EXPECT_EQ(text.find_first_not_of(' ', prompt.size()), 36u);
    }
}

// Runs the generated script and checks output, exit status and the commands called. This catches
// what comparing text cannot, such as bad quoting or a restart that goes ahead although the backup
// is still running.
TEST(SafeRestart, ScriptRunsUnderZsh) {
    const auto opening = [](Lang lang) -> std::vector<std::string> {
        if (lang == Lang::ja) {
            return {"Doravik Check: 安全に再起動",
                    "",
                    "次の1回の再起動だけ、ディスクの鍵を自動で開けて、ログイン画面まで進めます。",
                    "このあと、次の順に聞かれます。",
                    "  1) Password:                      この Mac のログインパスワード",
                    "  2) Enter the user name:           ユーザ名（下に表示）",
                    "  3) Enter the password for user:   もう一度ログインパスワード",
                    "パスワードは打っても画面に出ません。打ち終わったら Enter を押します。",
                    "3つ目を入れると、すぐに再起動が始まります。",
                    "やめるときは Control と C を同時に押します。",
                    "",
                    "ユーザ名: ann",
                    ""};
        }
        return {"Doravik Check: Safe Restart",
                "",
                "For the next restart only, the disk unlocks by itself and the Mac goes on to the "
                "login screen.",
                "You will be asked for these, in this order.",
                "  1) Password:                      this Mac's login password",
                "  2) Enter the user name:           your user name (shown below)",
                "  3) Enter the password for user:   the login password once more",
                "Nothing shows while you type a password. Press Return when done.",
                "The restart begins as soon as you enter the third.",
                "Press Control-C to cancel.",
                "",
                "User name: ann",
                ""};
    };
    // The end of the recorded calls when the restart is reached: sudo comes first, then the
    // fdesetup it starts. The names are recorded without their /usr/bin path.
    const std::vector<std::string> restart{"sudo fdesetup authrestart", "fdesetup authrestart"};
    struct Case {
        const char* name;
        Lang lang;
        std::function<void(ScriptSandbox&)> arrange;
        std::vector<std::string> afterOpening;
        int exitStatus;
        std::size_t sleeps;
        // Says whether the restart command is called, not whether it succeeds: the refused cases
        // have true here together with a non-zero exit status.
        bool restarts;
    };
    // backupRunsFor(4) goes with three sleeps, and a backup that never stops with 90, after which
    // the script gives up with status 1. When fdesetup refuses with status 2, the script has to
    // end with 2 as well, after a blank line and the message.
    const std::vector<Case> cases{
        {"no backup: straight to the restart", Lang::en, [](ScriptSandbox&) {}, {}, 0, 0, true},
        {"backup stops after three polls",
         Lang::ja,
         [](ScriptSandbox& s) { s.backupRunsFor(4); },
         {guardMessages(Lang::ja).backingUp, guardMessages(Lang::ja).waiting,
          guardMessages(Lang::ja).stopped, ""},
         0,
         3,
         true},
        {"backup never stops",
         Lang::en,
         [](ScriptSandbox& s) { s.backupNeverStops(); },
         {guardMessages(Lang::en).backingUp, guardMessages(Lang::en).waiting, "", gaveUpEn},
         1,
         90,
         false},
        {"restart refused",
         Lang::en,
         [](ScriptSandbox& s) { s.fdesetupExitsWith(2); },
         {"", "The restart did not start. See the messages above."},
         2,
         0,
         true},
        {"restart refused, Japanese",
         Lang::ja,
         [](ScriptSandbox& s) { s.fdesetupExitsWith(1); },
         {"", "再起動は始まりませんでした。上の表示を確かめてください。"},
         1,
         0,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptSandbox sandbox;
        c.arrange(sandbox);

        const auto run = sandbox.run(SafeRestart::script(c.lang));

        EXPECT_EQ(run.exitStatus, c.exitStatus);
        EXPECT_EQ(run.errors, "");
        auto expected = opening(c.lang);
        expected.insert(expected.end(), c.afterOpening.begin(), c.afterOpening.end());
        EXPECT_EQ(run.output, expected);
        EXPECT_EQ(run.callsOf("sleep").size(), c.sleeps);
        ASSERT_FALSE(run.calls.empty());
        EXPECT_EQ(run.calls.front(), "clear");
        if (c.restarts) {
            // The restart is the last thing the script runs, after the backup is dealt with.
            ASSERT_GE(run.calls.size(), 2u);
            EXPECT_EQ(std::vector<std::string>(run.calls.end() - 2, run.calls.end()), restart);
        } else {
            // Giving up has to happen before sudo, so nobody is asked for a password for a restart
            // that will not come.
            EXPECT_TRUE(run.callsOf("sudo").empty());
            EXPECT_TRUE(run.callsOf("fdesetup").empty());
        }
    }
}
