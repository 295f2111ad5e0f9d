/*
 * Pins the wording and state of the guide's first step, the one about SSH login, against literal
 * English and Japanese text. A test builds facts with remoteLoginFacts and hands them to stepFor,
 * which runs the whole guide and keeps the step at index 0. The first test compares complete
 * steps, the second feeds in unknown facts and settles which blocker wins, and the third leaves
 * out the identity to see how the user is then named. The tests share only constants and pure
 * helpers, so they can run in any order.
 */
#include "core/guide/Guide.h"
#include "tests/core/GuideStepExpect.h"

#include <gtest/gtest.h>

using namespace quellin;
using quellin::testing::expectSameStep;
using quellin::testing::plain;

namespace {

// stepFor picks its step by position, not by kind, so the expected steps state the kind
// themselves.
constexpr auto remoteLogin = GuideStep::Kind::remoteLogin;

// Of these four strings only "ann" turns up in the expected texts. Renaming the user means
// changing the quoted name in both languages of the table.
const LocalIdentity ann{"ann", "Studio", "192.168.1.20", "192.168.1.0/24"};
// Expected in the "off" and "user not allowed" rows, where instructions lead to the Sharing pane.
// The "no secure token" and "on" rows expect no URL at all.
const std::string sharingURL = "x-apple.systempreferences:com.apple.Sharing-Settings.extension";

// Sets the three facts these tests vary and leaves the rest of Facts as default initialisation
// made it. For the two optionals, nullopt means "not known", which the step must treat differently
// from false.
Facts remoteLoginFacts(bool on, std::optional<bool> allowsUser, std::optional<bool> secureToken) {
    Facts facts;
    facts.remoteLoginOn = on;
    facts.sshAllowsUser = allowsUser;
    facts.userHasSecureToken = secureToken;
    return facts;
}

GuideStep stepFor(const Facts& facts, const std::optional<LocalIdentity>& identity, Lang lang) {
    // The fixed time, 2025-12-06 05:46:40 UTC, keeps the result independent of the clock. at(0)
    // throws on an empty list, so a guide without steps fails the test instead of reading out of
    // bounds. The step is returned by value because the list it sits in is gone after this
    // statement.
    return Guide::steps(facts, identity, lang, timeFromUnixSeconds(1'765'000'000)).at(0);
}

// The goal depends on the language alone: rows that are done and rows that are blocked expect the
// same sentence.
std::string goal(Lang lang) {
    return lang == Lang::ja ? "リモートログイン（SSH）をオンにする" : "Turn on Remote Login (SSH)";
}

// Like goal, this text stays the same whatever the facts say.
std::string why(Lang lang) {
    return lang == Lang::ja
               ? "パスワード画面がネットワークから受け付けるのは、SSH でのパスワード入力だけです。"
               : "The only thing the password screen accepts from the network is a password typed "
                 "over SSH.";
}

struct Case {
    const char* name;
    Facts facts;
    Lang lang;
    GuideStep expected;
};

} // namespace

TEST(RemoteLoginStep, EveryCaseInBothLanguages) {
    // GuideStep is filled by position, and neighbouring members are often both text, so reordering
    // them there could still compile and put a sentence in the wrong slot here. Each blocked pair
    // of rows spoils just one fact: (false, true, true), (true, false, true), (true, true, false).
    // That ties each outcome to a single cause. Only the (true, true, true) rows are done, and
    // they expect nullopt where the others carry advice.
    const std::vector<Case> cases{
        {"off, en", remoteLoginFacts(false, true, true), Lang::en,
         GuideStep{remoteLogin,
                   false,
                   "Remote Login (SSH) is off",
                   goal(Lang::en),
                   why(Lang::en),
                   "It is off. As it stands there is no way to unlock from outside.",
                   "Turn on Remote Login in System Settings > General > Sharing. This allows "
                   "password logins from your network, so use a password that is hard to guess.",
                   {plain("Open System Settings > General > Sharing."),
                    plain("Turn on the Remote Login switch."),
                    plain("Click the ⓘ on that row and make sure \"ann\" is among the users "
                          "allowed access."),
                    plain("Come back to this window. It turns to \"Done\" within a few seconds.")},
                   {"Once on, devices on the same network can log in to this Mac with a password. "
                    "Use a login password that is hard to guess."},
                   sharingURL,
                   "Open Sharing Settings",
                   false}},
        {"off, ja", remoteLoginFacts(false, true, true), Lang::ja,
         GuideStep{
             remoteLogin,
             false,
             "リモートログイン（SSH）がオフ",
             goal(Lang::ja),
             why(Lang::ja),
             "いまはオフです。このままでは、外から鍵を開ける手段がありません。",
             "システム設定の「一般」→「共有」で「リモートログイン」をオンにします。同じネットワーク"
             "からパスワードでログインできるようになるので、推測されにくいパスワードにしてください"
             "。",
             {plain("システム設定の「一般」→「共有」を開きます。"),
              plain("「リモートログイン」のスイッチをオンにします。"),
              plain("その行の ⓘ "
                    "を押し、アクセスを許可するユーザに「ann」が含まれていることを確かめます。"),
              plain("この画面に戻ります。数秒で「済み」に変わります。")},
             {"オンにすると、同じネットワークにいる機器から、この Mac "
              "にパスワードでログインできるようになります。ログインパスワードは推測されにくいものに"
              "してください。"},
             sharingURL,
             "共有の設定を開く",
             false}},
        {"user not allowed, en", remoteLoginFacts(true, false, true), Lang::en,
         GuideStep{remoteLogin,
                   false,
                   "Remote Login is on, but not for this user",
                   goal(Lang::en),
                   why(Lang::en),
                   "Remote Login is on, but \"ann\" is not among the users allowed access, so an "
                   "SSH login would be refused.",
                   "Allow this user under System Settings > General > Sharing > Remote Login > ⓘ.",
                   {plain("Open System Settings > General > Sharing."),
                    plain("Click the ⓘ on the Remote Login row."),
                    plain("Add \"ann\" to the users allowed access, or choose \"All users\"."),
                    plain("Come back to this window. It turns to \"Done\" within a few seconds.")},
                   {},
                   sharingURL,
                   "Open Sharing Settings",
                   false}},
        {"user not allowed, ja", remoteLoginFacts(true, false, true), Lang::ja,
         GuideStep{
             remoteLogin,
             false,
             "リモートログインはオンだが、このユーザは許可されていない",
             goal(Lang::ja),
             why(Lang::ja),
             "リモートログインはオンですが、アクセスを許可するユーザに「ann」が入っていません。この"
             "ままでは SSH でログインできません。",
             "システム設定の「一般」→「共有」→「リモートログイン」の ⓘ "
             "で、このユーザを許可します。",
             {plain("システム設定の「一般」→「共有」を開きます。"),
              plain("「リモートログイン」の行の ⓘ を押します。"),
              plain(
                  "アクセスを許可するユーザに「ann」を追加するか、「すべてのユーザ」を選びます。"),
              plain("この画面に戻ります。数秒で「済み」に変わります。")},
             {},
             sharingURL,
             "共有の設定を開く",
             false}},
        {"no secure token, en", remoteLoginFacts(true, true, false), Lang::en,
         GuideStep{remoteLogin,
                   false,
                   "This user cannot unlock the disk",
                   goal(Lang::en),
                   why(Lang::en),
                   "Remote Login is on, but \"ann\" has no right to unlock the encrypted disk (no "
                   "secure token), so this user's password will not let startup continue.",
                   "Log in as a user who appears on the startup password screen, and use Doravik "
                   "Check from there.",
                   {},
                   {},
                   std::nullopt,
                   std::nullopt,
                   false}},
        {"no secure token, ja", remoteLoginFacts(true, true, false), Lang::ja,
         GuideStep{remoteLogin,
                   false,
                   "このユーザではディスクの鍵を開けられない",
                   goal(Lang::ja),
                   why(Lang::ja),
                   "リモートログインはオンですが、「ann」には暗号化されたディスクを開ける権限（セキ"
                   "ュアトークン）がありません。このユーザのパスワードでは起動が進みません。",
                   "起動時のパスワード画面に名前が出るユーザでログインして、Doravik Check "
                   "を使ってください。",
                   {},
                   {},
                   std::nullopt,
                   std::nullopt,
                   false}},
        {"on, en", remoteLoginFacts(true, true, true), Lang::en,
         GuideStep{remoteLogin,
                   true,
                   "Remote Login (SSH) is on",
                   goal(Lang::en),
                   why(Lang::en),
                   "It is on.",
                   std::nullopt,
                   {},
                   {"Devices on the same network can log in to this Mac with a password. Use a "
                    "login password that is hard to guess."},
                   std::nullopt,
                   std::nullopt,
                   false}},
        {"on, ja", remoteLoginFacts(true, true, true), Lang::ja,
         GuideStep{remoteLogin,
                   true,
                   "リモートログイン（SSH）がオン",
                   goal(Lang::ja),
                   why(Lang::ja),
                   "オンになっています。",
                   std::nullopt,
                   {},
                   {"同じネットワークにいる機器から、この Mac "
                    "にパスワードでログインできる状態です。ログインパスワードは推測されにくいものに"
                    "してください。"},
                   std::nullopt,
                   std::nullopt,
                   false}},
    };
    for (const auto& c : cases) {
        // The comparison happens inside a helper shared by all rows, so the row name is needed in
        // the failure message to tell which case broke.
        SCOPED_TRACE(c.name);
        expectSameStep(stepFor(c.facts, ann, c.lang), c.expected);
    }
}

// An unknown answer must not hold the user back: only false blocks. When several facts are false,
// the order is Remote Login off, then user not allowed, then no secure token.
TEST(RemoteLoginStep, OnlyADefiniteNoBlocksTheStep) {
    struct Row {
        std::optional<bool> allowsUser;
        std::optional<bool> secureToken;
        bool done;
        const char* title;
    };
    // With both answers unknown the step still counts as done. {nullopt, false} shows that not
    // knowing about access doesn't hide a missing token, and {false, false} shows access being
    // reported first.
    const std::vector<Row> rows{
        {std::nullopt, std::nullopt, true, "Remote Login (SSH) is on"},
        {true, std::nullopt, true, "Remote Login (SSH) is on"},
        {std::nullopt, true, true, "Remote Login (SSH) is on"},
        {std::nullopt, false, false, "This user cannot unlock the disk"},
        // Not being allowed in at all comes before not being able to unlock.
        {false, false, false, "Remote Login is on, but not for this user"},
        {false, std::nullopt, false, "Remote Login is on, but not for this user"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.title);
        // Remote Login is on for each row, since off would mask the two optionals. No identity is
        // passed because none of these titles names the user.
        const auto step = stepFor(remoteLoginFacts(true, row.allowsUser, row.secureToken),
                                  std::nullopt, Lang::en);
        EXPECT_EQ(step.done, row.done);
        EXPECT_EQ(step.title, row.title);
    }
    // Remote Login off wins over everything else.
    EXPECT_EQ(stepFor(remoteLoginFacts(false, false, false), ann, Lang::en).title,
              "Remote Login (SSH) is off");
}

// Without an identity, "your account" takes the place of the quoted name in English and 自分 takes
// the place of 「ann」 in Japanese. The rest of each sentence matches the one in the full table
// above.
TEST(RemoteLoginStep, WithoutAnIdentityTheUserIsNamedPlainly) {
    struct Row {
        Facts facts;
        Lang lang;
        // Counted from zero, so 2 is the third instruction.
        std::size_t index; ///< the instruction naming the user, or npos for `found`
        std::string expected;
    };
    // npos is the largest size_t, so it can't collide with the index of a real instruction.
    constexpr auto inFound = std::string::npos;
    // Each row checks one sentence only. The same facts therefore appear twice for "not allowed"
    // in English, once for the third instruction and once for `found`.
    const std::vector<Row> rows{
        {remoteLoginFacts(false, std::nullopt, std::nullopt), Lang::en, 2,
         "Click the ⓘ on that row and make sure your account is among the users allowed access."},
        {remoteLoginFacts(false, std::nullopt, std::nullopt), Lang::ja, 2,
         "その行の ⓘ を押し、アクセスを許可するユーザに自分が含まれていることを確かめます。"},
        {remoteLoginFacts(true, false, std::nullopt), Lang::en, 2,
         "Add your account to the users allowed access, or choose \"All users\"."},
        {remoteLoginFacts(true, false, std::nullopt), Lang::ja, 2,
         "アクセスを許可するユーザに自分を追加するか、「すべてのユーザ」を選びます。"},
        {remoteLoginFacts(true, false, std::nullopt), Lang::en, inFound,
         "Remote Login is on, but your account is not among the users allowed access, so an SSH "
         "login would be refused."},
        {remoteLoginFacts(true, std::nullopt, false), Lang::ja, inFound,
         "リモートログインはオンですが、自分には暗号化されたディスクを開ける権限（セキュアトークン"
         "）がありません。このユーザのパスワードでは起動が進みません。"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.expected);
        const auto step = stepFor(row.facts, std::nullopt, row.lang);
        // The marker has to be handled before any indexing; as an ordinary index it would fail the
        // size check below for every list.
        if (row.index == inFound) {
            EXPECT_EQ(step.found, row.expected);
        } else {
            // ASSERT leaves the test at once when the list is too short, which keeps the next line
            // from indexing past its end. Index 2 needs at least three instructions. The remaining
            // rows are then not run.
            ASSERT_GT(step.instructions.size(), row.index);
            EXPECT_EQ(step.instructions[row.index].text, row.expected);
        }
    }
}
