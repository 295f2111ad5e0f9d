/*
 * Decides whether a Mac can restart once past the locked disk screen, and builds the texts and the
 * zsh script for doing so. availability turns the collected facts into one of four values, and the
 * headline and explanation functions choose their wording by that value and the platform. The long
 * explanation is put together from small helpers, several of which KeyDeposit calls as well, as it
 * does scriptOpening. A change to the wording or line breaks of a shared helper therefore shows in
 * both offers.
 */
#include "core/restart/SafeRestart.h"

#include "core/base/EnumText.h"
#include "core/base/JsonCoding.h"
#include "core/base/Product.h"
#include "core/base/ShellQuote.h"
#include "core/base/TextLines.h"
#include "core/restart/TimeMachineGuard.h"

#include <algorithm>

namespace quellin::SafeRestart {

// These words are what to_json writes, so renaming one changes the stored form. The return after
// the switch only serves a value outside the enumerators.
std::string_view rawValue(Availability availability) {
    switch (availability) {
    case Availability::available:
        return "available";
    case Availability::notNeeded:
        return "notNeeded";
    case Availability::unsupported:
        return "unsupported";
    case Availability::unknown:
        return "unknown";
    }
    return "unknown";
}

std::optional<Availability> parseAvailability(std::string_view raw) {
    // The candidates are listed by hand: a new Availability has to be added here as well as in
    // rawValue, or it could be written but not read back.
    return enumFromText(raw, std::array{Availability::available, Availability::notNeeded,
                                        Availability::unsupported, Availability::unknown});
}

// The JSON library finds this function and from_json by argument-dependent lookup, so both have to
// stay in the namespace of Availability.
void to_json(nlohmann::json& json, Availability value) {
    json = std::string(rawValue(value));
}

void from_json(const nlohmann::json& json, Availability& value) {
    value = coding::enumValue(json, parseAvailability, "availability");
}

Availability availability(const Facts& facts) {
    // Linux is settled first, so the FileVault facts below are consulted only for a Mac.
    if (facts.linuxFacts) {
        return Availability::unsupported;
    }
    // Both facts have three states. `!facts.fileVaultOn` asks whether the value could be read at
    // all, while `!*facts.fileVaultOn` below asks whether it is off. Swapping the two checks would
    // dereference an empty optional.
    if (!facts.fileVaultOn) {
        return Availability::unknown;
    }
    // With FileVault off, support for the special restart no longer matters. A Mac with
    // fileVaultOn = false and no authRestartSupported is therefore `notNeeded`, not `unknown`.
    if (!*facts.fileVaultOn) {
        return Availability::notNeeded;
    }
    // From here on FileVault is known to be on. An unread support value gives `unknown`, and only
    // a value that was read can give `available` or `unsupported`.
    if (!facts.authRestartSupported) {
        return Availability::unknown;
    }
    return *facts.authRestartSupported ? Availability::available : Availability::unsupported;
}

std::string menuTitle(Lang lang) {
    // The script heading and KeyDeposit's explanation use this title too, so a new name reaches
    // them by itself.
    return pick(lang, "安全に再起動", "Safe Restart");
}

std::string headline(Availability availability, Lang lang) {
    switch (availability) {
    case Availability::available:
        return pick(lang, "再起動のあと、外からつなげる画面まで自動で進めます",
                    "Restart to a screen you can connect to from outside");
    case Availability::notNeeded:
        return pick(lang, "この Mac では必要ありません", "This Mac does not need it");
    case Availability::unsupported:
        return pick(lang, "この Mac では使えません", "Not available on this Mac");
    case Availability::unknown:
        return pick(lang, "使えるかどうかを確かめられませんでした",
                    "Could not tell whether it is available");
    }
    // Reached only by a value outside the four enumerators; the headline is then empty.
    return {};
}

namespace {

// What happens after the restart and how to get back in, one entry per bullet.
std::vector<std::string> afterRestartLines(const std::optional<UnlockGuide>& guide, Lang lang) {
    // The first and last lines are there in each case. Without a guide the list is just those two.
    // With no login screen app, Screen Sharing ready and a relay step not yet done, it has four:
    // unlocking, Screen Sharing, the missing way home, and what logging in brings back.
    std::vector<std::string> lines{
        pick(lang, "ディスクの鍵は自動で開き、ログイン画面まで進みます。ログインは自分でします。",
             "The disk unlocks by itself and the Mac goes on to the login screen. Logging in "
             "is up to you.")};
    if (guide) {
        // Apps that work on the login screen take precedence: if there is one, Screen Sharing is
        // not mentioned, even when it is ready.
        if (!guide->loginScreenApps.empty()) {
            const std::string apps = joined(guide->loginScreenApps, pick(lang, "・", ", "));
            lines.push_back(pick(lang,
                                 "外からは、1分ほど待ってから " + apps +
                                     " でつなぐと、ログイン画面が出ます。そこでログインします。"
                                     "家に中継役がなくても届きます。",
                                 "From outside, wait a minute or so and connect with " + apps +
                                     ": the login screen appears, and you log in there. It "
                                     "reaches the Mac even with no relay at home."));
            lines.push_back(pick(lang,
                                 "ログイン画面が見当たらないときは、表示する画面を切り替えます"
                                 "（画面が複数ある Mac では、別の画面に出ることがあります）。",
                                 "If you cannot see the login screen, switch displays: on a Mac "
                                 "with several, it may be on another one."));
        } else if (guide->afterUnlock && guide->afterUnlock->ok) {
            // The address can be missing although Screen Sharing is ready. The URL then stays
            // empty, and the sentences below drop it together with the words that join it, " to "
            // in English and the particle in Japanese.
            const std::string url = guide->cardAddress ? "vnc://" + *guide->cardAddress : "";
            lines.push_back(pick(lang,
                                 "外からは、画面共有で" + (url.empty() ? "" : " " + url + " に") +
                                     "つないでログインします。",
                                 "From outside, connect with Screen Sharing" +
                                     (url.empty() ? "" : " to " + url) + " and log in."));
        } else {
            // Also chosen when afterUnlock holds no value, not only when its `ok` is false.
            lines.push_back(pick(lang,
                                 "画面共有がオフです。外からログインするには、ログイン前の画面に"
                                 "つなげられるリモート操作アプリが要ります。",
                                 "Screen Sharing is off. Logging in from outside takes a remote "
                                 "desktop app that can connect before anyone has logged in."));
        }
        // An app on the login screen reaches the Mac without the relay; otherwise the way
        // home has to be there already.
        if (guide->loginScreenApps.empty() && !guide->steps.empty()) {
            const auto relay =
                std::find_if(guide->steps.begin(), guide->steps.end(), [](const GuideStep& step) {
                    return step.kind == GuideStep::Kind::relay;
                });
            // A list that has steps but no relay step counts as not ready. The comparison with
            // end() has to come first, because `relay->done` must not be read when nothing was
            // found.
            if (relay == guide->steps.end() || !relay->done) {
                lines.push_back(pick(
                    lang,
                    "家のネットワークに外から入る道がまだ用意されていません。外にいるあいだは、"
                    "ログイン画面に届かないことがあります（準備ガイドの3番）。",
                    "There is no way onto your home network from outside yet, so you may not "
                    "reach the login screen while away (step 3 in the guide)."));
            }
        }
    }
    lines.push_back(pick(lang,
                         "ログインすると、Tailscale などログインのあとに動くアプリも戻ります。",
                         "Logging in also brings back Tailscale and the other apps that start "
                         "after login."));
    return lines;
}

// The Japanese mark takes no space after it, the English one does. No line break follows the last
// bullet, so the caller adds the empty line before the next heading.
std::string bulleted(const std::vector<std::string>& lines, Lang lang) {
    const std::string bullet = pick(lang, "・", "• ");
    std::vector<std::string> prefixed;
    prefixed.reserve(lines.size());
    for (const auto& line : lines) {
        prefixed.push_back(bullet + line);
    }
    return joined(prefixed, "\n");
}

} // namespace

std::string nameSuffix(const std::optional<std::string>& userName, Lang lang) {
    // An unreadable name may arrive as an empty text; "()" would only puzzle.
    if (!userName || userName->empty()) {
        // Returning here also protects the dereferences below, which need a value to be present.
        return "";
    }
    // Only the English form starts with a space, so the caller can append it straight to the
    // label: "your user name" and "guest" give "your user name (guest)".
    return pick(lang, "（" + *userName + "）", " (" + *userName + ")");
}

// Ends with the bare command and no line break; questionsInTerminal supplies the empty line that
// follows. The command is a parameter because each offer shows its own.
std::string runsInTerminal(std::string_view shownCommand, Lang lang) {
    return pick(lang, "「ターミナルで実行」を押すとターミナルが開き、次を実行します。\n\n",
                "\"Run in Terminal\" opens Terminal and runs this.\n\n") +
           std::string(shownCommand);
}

std::string questionsInTerminal(const std::optional<std::string>& userName, Lang lang) {
    // The numbers matter beyond this list: the sentences that callers add after it speak of "the
    // third" entry. scriptOpening prints the same three questions in the same order, so the two
    // lists have to change together.
    return pick(lang,
                "\n\nターミナルでは、次の順に聞かれます。\n1) Password: … この Mac "
                "のログインパスワード\n2) Enter the user name: … ユーザ名",
                "\n\nTerminal asks for these, in this order.\n1) Password: … this Mac's login "
                "password\n2) Enter the user name: … your user name") +
           nameSuffix(userName, lang) +
           pick(lang, "\n3) Enter the password for user …: … もう一度ログインパスワード\n",
                "\n3) Enter the password for user …: … the login password once more\n");
}

// This holds because the closing lines of both scripts leave the asking to sudo and fdesetup. A
// script line that read a password itself would make the sentence untrue.
std::string passwordStaysWithYou(Lang lang) {
    const std::string name(Product::name);
    return pick(lang, "パスワードは " + name + " には渡りません。入力するのはターミナルです。",
                name + " never receives your password. You type it in Terminal.");
}

// The caller passes the command, so that each offer suggests its own variant to try.
std::string unreadableExplanation(std::string_view shownCommand, Lang lang) {
    return pick(lang,
                "FileVault の状態か、この Mac が対応しているかを読み取れませんでした。"
                "ターミナルで次を実行すると試せます。\n\n",
                "The FileVault state, or whether this Mac supports it, could not be read. You "
                "can try by running this in Terminal.\n\n") +
           std::string(shownCommand);
}

std::string explanation(Availability availability, const std::optional<std::string>& userName,
                        const std::optional<UnlockGuide>& guide, Lang lang) {
    // The user name and the guide matter only for `available`. The other three values return a
    // fixed text or, for `unknown`, one with the command to try by hand.
    switch (availability) {
    case Availability::notNeeded:
        return pick(lang,
                    "FileVault（ディスクの暗号化）がオフなので、再起動してもパスワード画面では"
                    "止まりません。ふつうに再起動して大丈夫です。",
                    "FileVault (disk encryption) is off, so a restart does not stop at a "
                    "password screen. An ordinary restart is fine.");
    case Availability::unsupported:
        return pick(lang,
                    "この Mac は、パスワード画面を飛ばす再起動に対応していません。再起動は家に"
                    "いるときにするか、「締め出されないための準備」の方法で外から鍵を開けます。",
                    "This Mac cannot restart past the password screen. Restart it while you "
                    "are at home, or unlock it from outside as described in the guide.");
    case Availability::unknown:
        return unreadableExplanation(command, lang);
    case Availability::available:
        break;
    }
    // Whole texts are kept per language instead of going through pick for each sentence. The
    // sections and their order are the same in both: what it does, the Terminal steps, after the
    // restart, worth knowing.
    if (lang == Lang::ja) {
        return "ふつうに再起動すると、ディスクの鍵がかかった画面で止まり、誰かが鍵を開けるまで、"
               "画面共有もリモート操作アプリも動きません。「安全に再起動」は、次の1回の再起動"
               "だけ、その鍵を自動で開けて、ログイン画面まで進めます。\n\n" +
               runsInTerminal(command, lang) + questionsInTerminal(userName, lang) +
               "3つ目を入れると、すぐに再起動が始まります。開いている書類は先に保存してください。"
               "\n\n再起動のあと\n" +
               bulleted(afterRestartLines(guide, lang), lang) +
               "\n\n知っておくこと\n・再起動が終わるまでのあいだ、ディスクの鍵がこの Mac "
               "の中に一時的に保管されます。\n・効くのは、この操作で始める再起動だけです。"
               "停電のあとの起動には効きません。アップデートに伴う再起動で効くかは、確かめられて"
               "いません。\n・" +
               TimeMachineGuard::note(lang) + "\n・" + passwordStaysWithYou(lang);
    }
    // The English twin of the text above. Its last two bullets come from TimeMachineGuard::note
    // and passwordStaysWithYou, whose marks are already placed at the end of the preceding pieces,
    // so neither result should bring its own.
    return "An ordinary restart stops at a screen where the disk is still locked, and until "
           "someone unlocks it neither Screen Sharing nor remote desktop apps are running. Safe "
           "Restart unlocks the disk by itself for the next restart only, and carries on to the "
           "login screen.\n\n" +
           runsInTerminal(command, lang) + questionsInTerminal(userName, lang) +
           "The restart begins as soon as you enter the third, so save your open documents "
           "first.\n\nAfter the restart\n" +
           bulleted(afterRestartLines(guide, lang), lang) +
           "\n\nWorth knowing\n• Until the restart is over, a key to the disk is kept inside "
           "this Mac for the time being.\n• It only covers the restart this starts. It does not "
           "help after a power cut, and whether it covers the restart of an update has not been "
           "confirmed.\n• " +
           TimeMachineGuard::note(lang) + "\n• " + passwordStaysWithYou(lang);
}

std::string headline(Availability availability, Lang lang, Platform platform) {
    // The Linux answer does not depend on the availability, which fits availability() reporting
    // `unsupported` whenever Linux facts are present.
    switch (platform) {
    case Platform::mac:
        return headline(availability, lang);
    case Platform::linuxComputer:
        break;
    }
    return pick(lang, "このコンピュータでは使えません", "Not available on this computer");
}

std::string explanation(Availability availability, const std::optional<std::string>& userName,
                        const std::optional<UnlockGuide>& guide, Lang lang, Platform platform) {
    // Only the Mac branch uses the user name and the guide; KeyDeposit can therefore pass no guide
    // when it asks for the Linux text.
    switch (platform) {
    case Platform::mac:
        return explanation(availability, userName, guide, lang);
    case Platform::linuxComputer:
        break;
    }
    return pick(lang,
                "Linux では、ディスクのパスフレーズの画面を1回だけ飛ばす再起動を、ここから用意でき"
                "ません。再起動は家にいるときにするか、パスフレーズの画面で SSH から鍵を開けます。",
                "On Linux there is no restart past the disk's passphrase prompt to prepare from "
                "here. Restart it while you are at home, or unlock it over SSH at the prompt.");
}

// Only prints: no line added here asks for anything or changes the Mac, so pressing Control-C
// while reading has nothing to undo. The work starts with the lines that the callers append.
std::vector<std::string> scriptOpening(Lang lang, std::string_view offerTitle,
                                       std::string_view intro,
                                       const std::vector<std::string>& beforeCancel) {
    // The prompt texts are what sudo and fdesetup print; the explanations line up in one
    // column after them.
    std::vector<std::string> lines{
        "#!/bin/zsh",
        "clear",
        printLine(std::string(Product::name) + ": " + std::string(offerTitle)),
        printLine(""),
        printLine(intro),
        printLine(pick(lang, "このあと、次の順に聞かれます。",
                       "You will be asked for these, in this order.")),
        printLine(pick(lang, "  1) Password:                      この Mac のログインパスワード",
                       "  1) Password:                      this Mac's login password")),
        printLine(pick(lang, "  2) Enter the user name:           ユーザ名（下に表示）",
                       "  2) Enter the user name:           your user name (shown below)")),
        printLine(pick(lang, "  3) Enter the password for user:   もう一度ログインパスワード",
                       "  3) Enter the password for user:   the login password once more")),
        printLine(pick(lang,
                       "パスワードは打っても画面に出ません。打ち終わったら Enter を押します。",
                       "Nothing shows while you type a password. Press Return when done.")),
    };
    // These lines come directly above the cancel hint, so a warning such as the immediate restart
    // is read together with the way out. An empty list adds nothing.
    for (const auto& line : beforeCancel) {
        lines.push_back(printLine(line));
    }
    lines.push_back(printLine(
        pick(lang, "やめるときは Control と C を同時に押します。", "Press Control-C to cancel.")));
    // A bare print leaves an empty line. In the name line that follows, the quoted label and
    // "${USER}" touch without a space, so the shell sees one word: the label stays literal while
    // the variable is expanded at run time. `-r` keeps backslashes as they are, and `--` ends the
    // options.
    lines.push_back("print");
    // The shell fills in the login name of whoever runs the script.
    lines.push_back("print -r -- " + shellQuoted(pick(lang, "ユーザ名: ", "User name: ")) +
                    "\"${USER}\"");
    lines.push_back("print");
    return lines;
}

// Takes only a language and does not look at the availability, so whether to offer the script has
// to be decided before calling it.
std::string script(Lang lang) {
    std::vector<std::string> lines = scriptOpening(
        lang, menuTitle(lang),
        pick(lang, "次の1回の再起動だけ、ディスクの鍵を自動で開けて、ログイン画面まで進めます。",
             "For the next restart only, the disk unlocks by itself and the Mac goes on to the "
             "login screen."),
        {pick(lang, "3つ目を入れると、すぐに再起動が始まります。",
              "The restart begins as soon as you enter the third.")});
    // Placed ahead of the fdesetup line because that command restarts the Mac at once; a backup
    // still running has to be dealt with before it.
    const auto guard = TimeMachineGuard::stopLines(
        lang, pick(lang,
                   "バックアップが止まりませんでした。再起動は見送ります。Time Machine "
                   "が終わってから、もう一度「安全に再起動」を選んでください。",
                   "The backup did not stop, so the Mac will not be restarted. Choose Safe "
                   "Restart again once Time Machine has finished."));
    lines.insert(lines.end(), guard.begin(), guard.end());
    // The status is saved right after the command because the test and `print` would each replace
    // `$?`, and `exit` still needs it. Only failure prints a message, since on success the restart
    // is already beginning.
    const std::vector<std::string> closing{
        "/usr/bin/sudo /usr/bin/fdesetup authrestart",
        "result=$?",
        "if [[ $result -ne 0 ]]; then",
        "    print",
        "    " + printLine(pick(lang, "再起動は始まりませんでした。上の表示を確かめてください。",
                                "The restart did not start. See the messages above.")),
        "fi",
        "exit $result",
        "",
    };
    lines.insert(lines.end(), closing.begin(), closing.end());
    // As the last entry is empty, the joined script ends with a line break.
    return joined(lines, "\n");
}

} // namespace quellin::SafeRestart
