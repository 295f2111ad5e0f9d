/*
 * Writes the card for a Mac that has restarted and waits to be unlocked, and supplies pieces that
 * the Linux card and rehearsal use too. card first asks cardAddress for a usable address and gives
 * up without one; its commands then come from sshCommand, while reachLine and connectLine word the
 * ways onto the network and to the screen. Because the owner enters the commands in a shell, the
 * address is checked and an unusual user name is quoted before either becomes part of one.
 */
#include "core/guide/LockoutCard.h"

#include "core/base/IPv4.h"
#include "core/base/ShellQuote.h"
#include "core/base/TextLines.h"
#include "core/guide/Guide.h"

namespace quellin::Guide {

namespace {

// connectLine also puts this after a line break of its own, and the literals in card spell out the
// same width, so all of them have to change together.
constexpr std::string_view indent = "   ";

// Letters are compared as ASCII ranges, so the answer does not depend on the locale and a name
// with non-ASCII characters fails. "user.name-2" passes; "first last" and "-v" do not.
bool isPlainAccountName(std::string_view name) {
    // The empty check has to come first, since front on an empty string_view is undefined.
    if (name.empty() || name.front() == '.' || name.front() == '-') {
        return false;
    }
    for (const char c : name) {
        const bool letterOrDigit =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letterOrDigit && c != '_' && c != '.' && c != '-') {
            return false;
        }
    }
    return true;
}

std::string macName(const std::optional<LocalIdentity>& identity, Lang lang) {
    if (identity && identity->computerName) {
        return quoted(*identity->computerName, lang);
    }
    return pick(lang, "Mac", "your Mac");
}

} // namespace

std::string reachLine(const Facts& facts, Lang lang) {
    // A relay that was found wins over the owner's own way: it is the one that was seen.
    if (facts.homeRelayFound == true) {
        std::string line = pick(lang, "手元の機器で Tailscale をオンにします。",
                                "Turn on Tailscale on the device in your hand.");
        // The name can be missing even when a relay was found. For one named nas the English line
        // ends in "(relay: nas)".
        if (facts.homeRelayName) {
            line += lang == Lang::ja ? "（中継役: " + *facts.homeRelayName + "）"
                                     : " (relay: " + *facts.homeRelayName + ")";
        }
        return line;
    }
    if (facts.otherWayIn) {
        return pick(lang, "用意してある方法（VPN など）で、家のネットワークに入ります。",
                    "Get onto your home network the way you set up (your VPN, for example).");
    }
    // Step [1] gets a line even with no way in prepared; the remark tells the owner what is still
    // to be set up.
    return pick(lang, "手元の機器で Tailscale をオンにします。（中継役がまだ用意されていません）",
                "Turn on Tailscale on the device in your hand. (No relay has been set up yet.)");
}

namespace {

// Line 19: how the owner gets to the screen; with Screen Sharing on and login-screen apps
// running it continues on a second, indented line.
std::string connectLine(const Facts& facts, const std::string& address, Lang lang) {
    // An empty string stands for no apps, which leaves four outcomes: Screen Sharing with or
    // without the extra line, the apps alone, or the general sentence. The extra line travels
    // inside the same string, so card still handles the result as one entry.
    const std::string apps = listed(facts.loginScreenApps(), lang);
    if (facts.screenSharingOn) {
        std::string line = lang == Lang::ja ? "画面共有で vnc://" + address + " につなぎます。"
                                            : "Connect with Screen Sharing to vnc://" + address;
        if (!apps.empty()) {
            line += "\n" + std::string(indent) + apps +
                    pick(lang, " でもつながります。", " connects as well.");
        }
        return line;
    }
    if (!apps.empty()) {
        return lang == Lang::ja ? apps + " でつなぎます。" : "Connect with " + apps + ".";
    }
    return pick(lang, "いつものリモート操作アプリでつなぎます。",
                "Connect with your usual remote desktop app.");
}

} // namespace

// The text is returned as it was given, with parse serving only as the test; fe80::1 gives
// nullopt. Callers rely on a value meaning that identity is set.
std::optional<std::string> cardAddress(const std::optional<LocalIdentity>& identity) {
    if (!identity || !identity->address || !IPv4::parse(*identity->address)) {
        return std::nullopt;
    }
    return identity->address;
}

std::string sshCommand(std::string_view userName, std::string_view address,
                       const std::vector<std::string_view>& options) {
    std::string command = "ssh ";
    for (const auto option : options) {
        command += std::string(option) + " ";
    }
    if (isPlainAccountName(userName)) {
        return command + std::string(userName) + "@" + std::string(address);
    }
    return command + "-l " + shellQuoted(userName) + " " + std::string(address);
}

std::string listed(const std::vector<std::string>& names, Lang lang) {
    return joined(names, lang == Lang::ja ? "・" : ", ");
}

std::optional<std::string> card(const Facts& facts, const std::optional<LocalIdentity>& identity,
                                Lang lang) {
    const auto address = cardAddress(identity);
    if (!address) {
        return std::nullopt;
    }
    // An address is known only with an identity, so the user is always there.
    const std::string& user = identity->userName;
    const std::string mac = macName(identity, lang);
    const std::string in(indent);
    // Step [2] prints this one, as it is shorter to type; cardCommand is kept for the changed-key
    // case. The ~ in that option is expanded by ssh itself, so it does not depend on the shell.
    const std::string shortCommand = sshCommand(user, *address);
    // For when the short command stops at a changed host key: the locked screen may answer
    // with another key than the running Mac, and a separate known-hosts file keeps the two apart.
    const std::string cardCommand =
        sshCommand(user, *address, {"-o UserKnownHostsFile=~/.ssh/known_hosts_unlock"});

    std::vector<std::string> lines;
    // What the Mac and ssh print stays in English in both versions, because the owner has to
    // recognise it on the screen.
    if (lang == Lang::ja) {
        lines = {
            mac + "が再起動して届かなくなったときの手順",
            "",
            "【1】家のネットワークに入る",
            in + reachLine(facts, lang),
            "",
            "【2】SSH でつないで鍵を開ける",
            "   ・外付けのドライブ（Time Machine 用など）をつないである Mac "
            "は、再起動から3分ほど待ってから始める",
            "     （用心です。Mac "
            "が固まった10回は、どれもドライブの点検の途中か直前に鍵を開けていました）",
            in + shortCommand,
            "   ・「This system is locked.」と出たら、" + mac + "のログインパスワードを入れる",
            "   ・その前に yes/no を聞かれたら yes と答える（初めてつなぐ機器のとき）",
            "   "
            "・聞かれたことには待たせずに答える（2分ほどで接続が切れます。切れたら同じコマンドをも"
            "う一度）",
            "   ・SSH アプリの場合: 接続先 " + *address + "、ユーザ名 " + user + "、パスワード認証",
            "",
            "【3】切断されても正常",
            "   「System successfully unlocked.」と出て、接続が切れます。1〜2分待ちます。",
            "",
            "【4】画面に入る",
            in + connectLine(facts, *address, lang),
            "   ログイン画面が出るので、ログインします。",
            "   ログインすると、Tailscale やリモート操作アプリも戻ります。",
            "",
            "つながらないとき",
            "・【1】ができているか（中継役の電源とネットワーク）",
            "・アドレスが変わっていないか（このカードを作ったときは " + *address + "）",
            "・「REMOTE HOST IDENTIFICATION HAS CHANGED」と出て止まるときは、かわりに次を実行する",
            in + cardCommand,
            "・だめなら、誰かに" + mac + "のキーボードでパスワードを入れてもらう",
        };
    } else {
        // The advice to wait stands above the command so that it is read first. In the SSH app
        // line the user name appears unquoted, as it goes into a field and not into a shell.
        lines = {
            "What to do when " + mac + " has restarted and cannot be reached",
            "",
            "[1] Get onto your home network",
            in + reachLine(facts, lang),
            "",
            "[2] Connect over SSH to unlock",
            "   • On a Mac with an external drive attached (a Time Machine disk, for example), "
            "wait about three minutes after the restart before you start",
            "     (a precaution: all ten times the Mac froze, it was unlocked during or just "
            "before the check of that drive)",
            in + shortCommand,
            "   • When it says \"This system is locked.\", type the login password of " + mac,
            "   • If it first asks yes/no, answer yes (a device connecting for the first time)",
            "   • Answer each prompt without delay (after about two minutes the connection is "
            "dropped; if so, run the same command again)",
            "   • In an SSH app: host " + *address + ", user " + user + ", password authentication",
            "",
            "[3] Being disconnected is normal",
            "   It says \"System successfully unlocked.\" and the connection drops. Wait a minute "
            "or two.",
            "",
            "[4] Get to the screen",
            in + connectLine(facts, *address, lang),
            "   The login screen appears. Log in.",
            "   Logging in also brings back Tailscale and your remote desktop apps.",
            "",
            "If it does not connect",
            "• Is [1] done (the relay has power and network)?",
            "• Has the address changed (it was " + *address + " when this card was made)?",
            "• If it stops with \"REMOTE HOST IDENTIFICATION HAS CHANGED\", run this instead",
            in + cardCommand,
            "• Otherwise, ask someone to type the password on the keyboard of " + mac,
        };
    }
    return joined(lines, "\n");
}

} // namespace quellin::Guide
