// "Run in Terminal" on this computer: the script is written to the private folder and run
// by a terminal with the interpreter it names; when that interpreter is not installed (zsh
// on a Linux desktop), nothing is run and the owner is told, instead of a terminal that
// shows an error for a moment at most.

#include "app/platform/TerminalScriptLauncher.h"

#include "core/base/ShellQuote.h"
#include "tests/support/Eventually.h"
#include "tests/support/FileContents.h"

#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>

using namespace quellin;
using namespace quellin::testing;
namespace fs = std::filesystem;

class TerminalScriptLauncherTest : public QObject {
    Q_OBJECT

  private slots:
    void theScriptRunsOnlyWhereItsInterpreterIs_data() {
        QTest::addColumn<bool>("zsh");
        QTest::addColumn<bool>("terminal");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("zsh and a terminal") << true << true << "opened";
        QTest::newRow("no zsh") << false << true << "no zsh";
        QTest::newRow("no zsh, nor a terminal") << false << false << "no zsh";
        QTest::newRow("zsh, but no terminal") << true << false << "no terminal";
    }
    void theScriptRunsOnlyWhereItsInterpreterIs() {
        QFETCH(bool, zsh);
        QFETCH(bool, terminal);
        QFETCH(QString, outcome);
        QTemporaryDir base;
        const fs::path root = base.path().toStdString();
        const auto bin = root / "bin";
        fs::create_directories(bin);
        fs::create_directories(root / "runtime");
        fs::permissions(root / "runtime", fs::perms::owner_all);
        const auto started = root / "terminal-started";
        if (zsh) {
            writeScript(bin / "zsh", "#!/bin/sh\nexit 0\n", fs::perms::owner_all);
        }
        if (terminal) {
            // A terminal that writes down what it was asked to run (with no PATH of use).
            writeScript(bin / "xterm",
                        "#!/bin/sh\nprintf '%s\\n' \"$@\" >\"" + started.string() +
                            ".partial\" && /bin/mv \"" + started.string() + ".partial\" \"" +
                            started.string() + "\"\n",
                        fs::perms::owner_all);
        }
        const QByteArray path = qgetenv("PATH");
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("PATH", QByteArray::fromStdString(bin.string()));
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString((root / "runtime").string()));
        qunsetenv("TERMINAL");

        TerminalScriptLauncher launcher(Lang::en);
        const auto launched = launcher.launch("safe-restart", "#!/bin/zsh\necho hello\n");
        qputenv("PATH", path);
        runtime.isNull() ? qunsetenv("XDG_RUNTIME_DIR") : qputenv("XDG_RUNTIME_DIR", runtime);

        const auto script = (root / "runtime" / "DoravikCheck" / "safe-restart.command").string();
        if (const auto* failed = std::get_if<ScriptLauncher::Failed>(&launched)) {
            QFAIL(failed->reason.c_str());
        }
        QVERIFY(fs::exists(script)); // written in every case
        if (outcome == "opened") {
            QCOMPARE(launched, ScriptLauncher::Outcome(ScriptLauncher::Opened{script}));
            QVERIFY(eventually([&] { return fs::exists(started); }));
            QCOMPARE(readFile(started), "-e\n" + (bin / "zsh").string() + "\n" + script + "\n");
        } else if (outcome == "no zsh") {
            QCOMPARE(launched, ScriptLauncher::Outcome(ScriptLauncher::NoInterpreter{
                                   "zsh", script, "'zsh' " + shellQuoted(script)}));
        } else {
            QCOMPARE(launched,
                     ScriptLauncher::Outcome(ScriptLauncher::NoTerminal{
                         script, shellQuoted((bin / "zsh").string()) + " " + shellQuoted(script)}));
        }
        if (outcome != "opened") {
            QVERIFY2(!fs::exists(started), "a terminal was started");
        }
    }
};

QTEST_GUILESS_MAIN(TerminalScriptLauncherTest)
#include "TerminalScriptLauncherTest.moc"
