// Writing the restart scripts where only their owner can reach them, and choosing the
// terminal that runs them.

#include "app/platform/PrivateFolder.h"

#include "app/platform/TerminalCommand.h"
#include "tests/support/FileContents.h"

#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

using namespace quellin;
using quellin::testing::readFile;
using quellin::testing::writeFile;
namespace fs = std::filesystem;

namespace {

mode_t modeOf(const std::string& path) {
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info.st_mode & 07777;
}

std::string refusalOf(const std::variant<std::string, PrivateFolder::Refusal>& written) {
    const auto* refusal = std::get_if<PrivateFolder::Refusal>(&written);
    return refusal ? refusal->reason : std::string();
}

std::function<const char*(const char*)> environment(std::map<std::string, std::string> values) {
    return [values = std::move(values)](const char* name) -> const char* {
        const auto found = values.find(name);
        return found == values.end() ? nullptr : found->second.c_str();
    };
}

} // namespace

class PrivateFolderTest : public QObject {
    Q_OBJECT

  private slots:
    void theFolderIsInTheRuntimeFolderOrElseTheTemporaryOne_data() {
        QTest::addColumn<QString>("runtime");
        QTest::addColumn<QString>("temporary");
        QTest::addColumn<QString>("expected");
        QTest::newRow("runtime folder") << "/run/user/1000"
                                        << "/var/tmp"
                                        << "/run/user/1000/DoravikCheck";
        QTest::newRow("relative runtime folder is ignored") << "run/user"
                                                            << ""
                                                            << "/tmp/DoravikCheck";
        QTest::newRow("temporary folder") << ""
                                          << "/var/tmp/"
                                          << "/var/tmp/DoravikCheck";
        QTest::newRow("neither") << ""
                                 << ""
                                 << "/tmp/DoravikCheck";
    }
    void theFolderIsInTheRuntimeFolderOrElseTheTemporaryOne() {
        QFETCH(QString, runtime);
        QFETCH(QString, temporary);
        QFETCH(QString, expected);
        std::map<std::string, std::string> values;
        if (!runtime.isEmpty()) {
            values["XDG_RUNTIME_DIR"] = runtime.toStdString();
        }
        if (!temporary.isEmpty()) {
            values["TMPDIR"] = temporary.toStdString();
        }
        QCOMPARE(QString::fromStdString(PrivateFolder::path(environment(values))), expected);
    }

    void writingTwiceReplacesTheScriptInPlace() {
        QTemporaryDir base;
        const auto folder = base.filePath("DoravikCheck").toStdString();
        const auto first =
            PrivateFolder::writeScript(folder, "safe-restart", "#!/bin/zsh\necho one\n", Lang::en);
        QVERIFY(std::holds_alternative<std::string>(first));
        const auto path = std::get<std::string>(first);
        QCOMPARE(path, folder + "/safe-restart.command");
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
        fs::create_directory(elsewhere);
        if (plant == "link") {
            fs::create_directory_symlink(elsewhere, folder);
        } else if (plant == "open") {
            fs::create_directory(folder);
            ::chmod(folder.c_str(), 0777);
        } else if (plant == "file") {
            writeFile(folder, "x");
        } else {
            if (::geteuid() != 0) {
                QSKIP("giving a folder to another user needs root");
            }
            fs::create_directory(folder);
            ::chmod(folder.c_str(), 0700);
            QVERIFY(::chown(folder.c_str(), 65534, 65534) == 0);
        }
        const auto written =
            PrivateFolder::writeScript(folder, "leave-key", "#!/bin/zsh\n", Lang::en);
        QVERIFY2(refusalOf(written).find(reason.toStdString()) != std::string::npos,
                 refusalOf(written).c_str());
        QVERIFY(fs::is_empty(elsewhere));
    }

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
        QVERIFY(fs::is_symlink(folder + "/safe-restart.command"));
    }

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
        QTest::newRow("$TERMINAL missing, the desktop's default")
            << "gone" << QStringList{"x-terminal-emulator", "xterm"}
            << QStringList{"/usr/bin/x-terminal-emulator", "-e", "zsh", "/s"};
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
        for (const auto& word : terminal.value_or(std::vector<std::string>{})) {
            got << QString::fromStdString(word);
        }
        QCOMPARE(got, expected);
    }
};

QTEST_GUILESS_MAIN(PrivateFolderTest)
#include "PrivateFolderTest.moc"
