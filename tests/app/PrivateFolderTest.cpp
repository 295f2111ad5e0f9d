// Writing the restart scripts where only their owner can reach them, and choosing the
// terminal that runs them.

#include "app/platform/PrivateFolder.h"

#include "app/platform/TerminalCommand.h"
#include "tests/support/FileContents.h"

#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

using namespace quellin;
using quellin::testing::readFile;
using quellin::testing::writeFile;
namespace fs = std::filesystem;

namespace {

// Uses lstat, so a link is reported as itself and not as its target. The mask keeps the
// permission, set-ID and sticky bits and drops the file type. If the call fails, the zeroed struct
// gives 0, which cannot pass for 0700.
mode_t modeOf(const std::string& path) {
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info.st_mode & 07777;
}

// Gives an empty string when the script was written, so a search for an expected reason finds
// nothing and the test fails instead of passing by accident.
std::string refusalOf(const std::variant<std::string, PrivateFolder::Refusal>& written) {
    const auto* refusal = std::get_if<PrivateFolder::Refusal>(&written);
    return refusal ? refusal->reason : std::string();
}

// Stands in for getenv: a name that is not in the map gives nullptr, not an empty string. The
// returned pointers lead into the map held by the function object, so they are good only as long
// as that object lives.
std::function<const char*(const char*)> environment(std::map<std::string, std::string> values) {
    return [values = std::move(values)](const char* name) -> const char* {
        const auto found = values.find(name);
        return found == values.end() ? nullptr : found->second.c_str();
    };
}

} // namespace

// The folder tests work on real files below a temporary folder, because modes, links and owners
// are what is being judged. The interpreter and terminal tests pass in their own lookup, so their
// results do not depend on what is installed.
class PrivateFolderTest : public QObject {
    Q_OBJECT

  private slots:
    // Every start of one session must meet in the same folder, whatever its environment
    // lacks: the session's runtime folder comes second also when the variable is missing.
    void theCandidatesAreTheRuntimeFoldersThenTheUsersOwn_data() {
        QTest::addColumn<QString>("runtime");
        QTest::addColumn<QString>("temporary");
        QTest::addColumn<QString>("cache");
        QTest::addColumn<QStringList>("expected");
        // The trailing slash is dropped, and the result is the same folder as the one built from
        // user id 1000, so it is listed once and not twice. An empty cache column falls back to
        // .cache below HOME.
        QTest::newRow("runtime folder")
            << "/run/user/1000/"
            << "/var/tmp"
            << ""
            << QStringList{"/run/user/1000/DoravikCheck", "/var/tmp/DoravikCheck-1000",
                           "/home/ann/.cache/DoravikCheck"};
        // Here the variable names another place, so both it and /run/user/1000 are listed, four
        // candidates in all. Without TMPDIR the shared folder is /tmp, and the user id in the name
        // keeps users apart there.
        QTest::newRow("a runtime folder of its own")
            << "/srv/session"
            << ""
            << ""
            << QStringList{"/srv/session/DoravikCheck", "/run/user/1000/DoravikCheck",
                           "/tmp/DoravikCheck-1000", "/home/ann/.cache/DoravikCheck"};
        QTest::newRow("no runtime folder")
            << ""
            << "/var/tmp/"
            << "/home/ann/cache"
            << QStringList{"/run/user/1000/DoravikCheck", "/var/tmp/DoravikCheck-1000",
                           "/home/ann/cache/DoravikCheck"};
        // A relative path would mean a different folder for each working directory, so all three
        // values count as missing and the result is built from the user id, /tmp and HOME.
        QTest::newRow("relative folders are ignored")
            << "run/user"
            << "tmp"
            << "cache"
            << QStringList{"/run/user/1000/DoravikCheck", "/tmp/DoravikCheck-1000",
                           "/home/ann/.cache/DoravikCheck"};
    }
    void theCandidatesAreTheRuntimeFoldersThenTheUsersOwn() {
        QFETCH(QString, runtime);
        QFETCH(QString, temporary);
        QFETCH(QString, cache);
        QFETCH(QStringList, expected);
        std::map<std::string, std::string> values{{"HOME", "/home/ann"}};
        for (const auto& [name, value] :
             {std::pair{"XDG_RUNTIME_DIR", runtime}, std::pair{"TMPDIR", temporary},
              std::pair{"XDG_CACHE_HOME", cache}}) {
            // An empty column leaves the variable out of the map altogether, so the lookup answers
            // nullptr as it would for a variable that is not set.
            if (!value.isEmpty()) {
                values[name] = value.toStdString();
            }
        }
        QStringList got;
        // The user id is passed in and not asked of the system, which keeps the expected paths the
        // same whoever runs the test.
        for (const auto& folder : PrivateFolder::candidates(environment(values), 1000)) {
            got << QString::fromStdString(folder);
        }
        QCOMPARE(got, expected);
    }

    // A candidate that cannot be used (a file or a link in its place, another user's, open
    // to others) gives way to the next; with none left, every reason is given.
    void theFirstUsableCandidateIsTaken_data() {
        QTest::addColumn<QString>("inTheWay");
        QTest::newRow("a file") << "file";
        QTest::newRow("a link to a folder of ours") << "link";
        QTest::newRow("a folder open to others") << "open";
    }
    void theFirstUsableCandidateIsTaken() {
        QFETCH(QString, inTheWay);
        QTemporaryDir base;
        const fs::path root = base.path().toStdString();
        // Only the parents are made here. The candidates below them do not exist yet, so find()
        // has to create the one it takes.
        fs::create_directories(root / "runtime");
        fs::create_directories(root / "tmp");
        fs::create_directories(root / "home" / ".cache");
        const auto blocked = root / "runtime" / "DoravikCheck";
        if (inTheWay == "file") {
            writeFile(blocked, "");
        } else if (inTheWay == "link") {
            // The link leads to a folder of our own, so being a link is the only thing that can
            // rule it out.
            fs::create_directories(root / "elsewhere");
            fs::create_directory_symlink(root / "elsewhere", blocked);
        } else {
            fs::create_directories(blocked);
            // The mode is set in a second step because the umask trims what create_directories()
            // asks for, and the folder might otherwise not be open to others at all.
            fs::permissions(blocked, fs::perms::all);
        }
        const auto values = environment({{"XDG_RUNTIME_DIR", (root / "runtime").string()},
                                         {"TMPDIR", (root / "tmp").string()},
                                         {"HOME", (root / "home").string()}});
        // The real user id is used this time, so the list also holds this machine's own /run/user
        // folder, which lies outside the temporary one. Which candidate wins therefore depends on
        // the machine, and the checks below ask only that it is on the list and is not the blocked
        // one.
        const auto candidates = PrivateFolder::candidates(values, ::geteuid());
        const auto found = PrivateFolder::find(values, Lang::en);
        QVERIFY(std::holds_alternative<std::string>(found));
        const auto& taken = std::get<std::string>(found);
        QVERIFY(taken != blocked.string());
        QVERIFY(std::find(candidates.begin(), candidates.end(), taken) != candidates.end());
        QCOMPARE(modeOf(taken) & 0777, 0700u);

        // None usable: each reason is told.
        fs::remove_all(taken);
        // An ordinary file now stands where each of the two remaining folders of the test would
        // go. The folder taken before had to be removed first, or its name would not be free for a
        // file.
        writeFile(root / "tmp" / ("DoravikCheck-" + std::to_string(::geteuid())), "");
        writeFile(root / "home" / ".cache" / "DoravikCheck", "");
        std::string reasons;
        for (const auto& folder : candidates) {
            const auto refusal = PrivateFolder::ensure(folder, Lang::en);
            // An empty result means the folder can be used. The test cannot block the machine's
            // own runtime folder, so where that one works the case "none usable" cannot be set up
            // and the rest is skipped.
            if (!refusal) {
                QSKIP("this machine's session runtime folder is usable");
            }
            // The reasons are joined by line breaks in the order of the candidates, with none
            // before the first. find() has to give exactly this text, so both its order and its
            // separator are fixed here.
            reasons += (reasons.empty() ? "" : "\n") + refusal->reason;
        }
        const auto none = PrivateFolder::find(values, Lang::en);
        QVERIFY(std::holds_alternative<PrivateFolder::Refusal>(none));
        QCOMPARE(std::get<PrivateFolder::Refusal>(none).reason, reasons);
    }

    // The folder does not exist at first, so the first write also has to create it. The second
    // uses the same name and must end at the same path with only the new text; the count of one at
    // the end would catch a temporary file left beside the script.
    void writingTwiceReplacesTheScriptInPlace() {
        QTemporaryDir base;
        const auto folder = base.filePath("DoravikCheck").toStdString();
        const auto first =
            PrivateFolder::writeScript(folder, "safe-restart", "#!/bin/zsh\necho one\n", Lang::en);
        QVERIFY(std::holds_alternative<std::string>(first));
        const auto path = std::get<std::string>(first);
        QCOMPARE(path, folder + "/safe-restart.command");
        // Both modes are exact: the owner needs the execute bit to enter the folder and to start
        // the script, and nobody else gets any bit.
        QCOMPARE(modeOf(folder), mode_t(0700));
        QCOMPARE(modeOf(path), mode_t(0700));
        struct stat before {};
        ::stat(path.c_str(), &before);

        const auto second =
            PrivateFolder::writeScript(folder, "safe-restart", "#!/bin/zsh\necho two\n", Lang::en);
        QCOMPARE(std::get<std::string>(second), path);
        QCOMPARE(quellin::testing::readFile(path), std::string("#!/bin/zsh\necho two\n"));
        QCOMPARE(modeOf(path), mode_t(0700));
        // One script and nothing else left behind.
        QCOMPARE(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}), 1);
    }

    // The reason column is a part of the refusal's text and not the whole of it, since the full
    // sentence also names the folder. A link and a file share one reason.
    void aFolderThatOthersCouldReachIsRefused_data() {
        QTest::addColumn<QString>("plant");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a link to another folder") << "link"
                                                  << "is a link or a file, not a folder";
        QTest::newRow("open to others") << "open"
                                        << "is open to other users";
        QTest::newRow("a file") << "file"
                                << "is a link or a file, not a folder";
        QTest::newRow("another user's folder") << "foreign"
                                               << "belongs to another user";
    }
    void aFolderThatOthersCouldReachIsRefused() {
        QFETCH(QString, plant);
        QFETCH(QString, reason);
        QTemporaryDir base;
        const auto folder = base.filePath("DoravikCheck").toStdString();
        const auto elsewhere = base.filePath("elsewhere").toStdString();
        // This is where the planted link leads. It must still be empty at the end, which shows
        // that nothing was written through the link.
        fs::create_directory(elsewhere);
        if (plant == "link") {
            fs::create_directory_symlink(elsewhere, folder);
        } else if (plant == "open") {
            fs::create_directory(folder);
            ::chmod(folder.c_str(), 0777);
        } else if (plant == "file") {
            writeFile(folder, "x");
        } else {
            // Only root may give a folder away, so for other users this row is skipped and not
            // failed.
            if (::geteuid() != 0) {
                QSKIP("giving a folder to another user needs root");
            }
            fs::create_directory(folder);
            ::chmod(folder.c_str(), 0700);
            // The test runs as user 0 here, so 65534 is another user. The mode was set to 0700
            // before, which leaves the owner as the only ground for refusal.
            QVERIFY(::chown(folder.c_str(), 65534, 65534) == 0);
        }
        const auto written =
            PrivateFolder::writeScript(folder, "leave-key", "#!/bin/zsh\n", Lang::en);
        QVERIFY2(refusalOf(written).find(reason.toStdString()) != std::string::npos,
                 refusalOf(written).c_str());
        QVERIFY(fs::is_empty(elsewhere));
    }

    // The folder is made properly first, so the link at the script's own name is the only thing
    // wrong. The name has to match what writeScript() builds, the given name with ".command"
    // added, or the link would not be in the way.
    void aLinkPlantedAtTheScriptsNameIsRefusedAndNotFollowed() {
        QTemporaryDir base;
        const auto folder = base.filePath("DoravikCheck").toStdString();
        QVERIFY(!PrivateFolder::ensure(folder, Lang::en));
        const auto target = base.filePath("target").toStdString();
        writeFile(target, "untouched");
        fs::create_symlink(target, folder + "/safe-restart.command");
        const auto written =
            PrivateFolder::writeScript(folder, "safe-restart", "#!/bin/zsh\n", Lang::en);
        QVERIFY(refusalOf(written).find("is not an ordinary file") != std::string::npos);
        QCOMPARE(quellin::testing::readFile(target), std::string("untouched"));
        // The link is still there: the write was refused, and the link was neither replaced nor
        // removed.
        QVERIFY(fs::is_symlink(folder + "/safe-restart.command"));
    }

    // Mode 0755 lets others read and enter but not write, and that is already enough for a
    // refusal. The whole sentence is compared, with the folder's path inside it, so a change of
    // wording has to be made here too.
    void refusalsAreInTheOwnersLanguage() {
        QTemporaryDir base;
        const auto folder = base.filePath("DoravikCheck").toStdString();
        fs::create_directory(folder);
        ::chmod(folder.c_str(), 0755);
        const auto written =
            PrivateFolder::writeScript(folder, "leave-key", "#!/bin/zsh\n", Lang::ja);
        QCOMPARE(QString::fromStdString(refusalOf(written)),
                 QString::fromStdString("「" + folder +
                                        "」はほかのユーザにも開かれているので、使いません。"));
    }

    // Only the last part of the named path counts: "/bin/zsh" is looked up as "zsh" and becomes
    // "/usr/bin/zsh". An argument such as "-e" does not reach the command, a script without a "#!"
    // line gets sh, and an interpreter that is not found stays as its bare name.
    void theScriptRunsWithTheInterpreterItNames_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("interpreter");
        QTest::newRow("zsh") << "#!/bin/zsh\necho\n"
                             << "/usr/bin/zsh";
        QTest::newRow("sh with an argument") << "#!/bin/sh -e\necho\n"
                                             << "/usr/bin/sh";
        QTest::newRow("no first line names one") << "echo\n"
                                                 << "/usr/bin/sh";
        QTest::newRow("interpreter not installed") << "#!/opt/x/fish\n"
                                                   << "fish";
    }
    void theScriptRunsWithTheInterpreterItNames() {
        QFETCH(QString, script);
        QFETCH(QString, interpreter);
        // Knows bare names only. Asked for "/bin/zsh" it would find nothing, so the rows pass only
        // if the folder was cut off before the lookup.
        const auto find = [](const std::string& name) -> std::optional<std::string> {
            if (name == "zsh" || name == "sh") {
                return "/usr/bin/" + name;
            }
            return std::nullopt;
        };
        const auto command =
            TerminalCommand::interpreterCommand("/run/s.command", script.toStdString(), find);
        QCOMPARE(command, (std::vector<std::string>{interpreter.toStdString(), "/run/s.command"}));
    }

    void theTerminalIsTheOwnersChoiceThenTheDesktopsThenOneOnThePath_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("$TERMINAL, a known one")
            << "konsole" << QStringList{"konsole", "xterm"}
            << QStringList{"/usr/bin/konsole", "-e", "zsh", "/s"};
        QTest::newRow("$TERMINAL, unknown: -e")
            << "myterm" << QStringList{"myterm"}
            << QStringList{"/usr/bin/myterm", "-e", "zsh", "/s"};
        // "gone" is not among the installed programs, so the choice is passed over without an
        // error. Both others are installed, and x-terminal-emulator has to win over xterm.
        QTest::newRow("$TERMINAL missing, the desktop's default")
            << "gone" << QStringList{"x-terminal-emulator", "xterm"}
            << QStringList{"/usr/bin/x-terminal-emulator", "-e", "zsh", "/s"};
        // The words between terminal and command differ by program: "--" here, "-e" for konsole
        // and for unknown ones, and nothing for kitty.
        QTest::newRow("GNOME's terminal")
            << "" << QStringList{"gnome-terminal"}
            << QStringList{"/usr/bin/gnome-terminal", "--", "zsh", "/s"};
        QTest::newRow("kitty takes the command as it is")
            << "" << QStringList{"kitty"} << QStringList{"/usr/bin/kitty", "zsh", "/s"};
        QTest::newRow("none") << "" << QStringList{} << QStringList{};
    }
    void theTerminalIsTheOwnersChoiceThenTheDesktopsThenOneOnThePath() {
        QFETCH(QString, chosen);
        QFETCH(QStringList, installed);
        QFETCH(QStringList, expected);
        std::map<std::string, std::string> values;
        if (!chosen.isEmpty()) {
            values["TERMINAL"] = chosen.toStdString();
        }
        const auto find = [&](const std::string& name) -> std::optional<std::string> {
            if (installed.contains(QString::fromStdString(name))) {
                return "/usr/bin/" + name;
            }
            return std::nullopt;
        };
        const auto terminal = TerminalCommand::inTerminal({"zsh", "/s"}, environment(values), find);
        QStringList got;
        // With no terminal found there is no value, and the empty list in its place matches the
        // empty row "none".
        for (const auto& word : terminal.value_or(std::vector<std::string>{})) {
            got << QString::fromStdString(word);
        }
        QCOMPARE(got, expected);
    }
};

// Needs no display, since nothing here draws: the terminal's command is only put together and not
// started.
QTEST_GUILESS_MAIN(PrivateFolderTest)
#include "PrivateFolderTest.moc"
