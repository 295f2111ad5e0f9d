#include "app/platform/TerminalScriptLauncher.h"

#include "app/platform/PrivateFolder.h"
#include "app/platform/TerminalCommand.h"
#include "core/base/ShellQuote.h"
#include "core/platform/DetachedProcess.h"

#include <QStandardPaths>
#include <cstdlib>

namespace quellin {

namespace {

std::optional<std::string> onPath(const std::string& name) {
    const auto found = QStandardPaths::findExecutable(QString::fromStdString(name));
    if (found.isEmpty()) {
        return std::nullopt;
    }
    return found.toStdString();
}

} // namespace

ScriptLauncher::Outcome TerminalScriptLauncher::launch(const std::string& name,
                                                       const std::string& script) {
    const auto folder = PrivateFolder::find(::getenv, m_lang);
    if (const auto* refusal = std::get_if<PrivateFolder::Refusal>(&folder)) {
        return Failed{refusal->reason};
    }
    const auto written =
        PrivateFolder::writeScript(std::get<std::string>(folder), name, script, m_lang);
    if (const auto* refusal = std::get_if<PrivateFolder::Refusal>(&written)) {
        return Failed{refusal->reason};
    }
    const auto& path = std::get<std::string>(written);
    const auto command = TerminalCommand::interpreterCommand(path, script, onPath);
    std::string typed;
    for (const auto& word : command) {
        typed += (typed.empty() ? "" : " ") + shellQuoted(word);
    }
    // A terminal told to run a program that is not there shows an error for a moment at
    // most; the owner is told instead.
    if (const auto interpreter = TerminalCommand::interpreterName(script); !onPath(interpreter)) {
        return NoInterpreter{interpreter, path, typed};
    }
    const auto terminal = TerminalCommand::inTerminal(command, ::getenv, onPath);
    if (!terminal) {
        return NoTerminal{path, typed};
    }
    // The terminal lives on its own, outside this process's tree, and outlives it.
    if (DetachedProcess::start(terminal->front(),
                               std::vector<std::string>(terminal->begin() + 1, terminal->end()))) {
        return NoTerminal{path, typed};
    }
    return Opened{path};
}

} // namespace quellin
