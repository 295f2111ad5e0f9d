#include "app/platform/TerminalScriptLauncher.h"

#include "app/platform/PrivateFolder.h"
#include "app/platform/TerminalCommand.h"
#include "core/base/ShellQuote.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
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
    const auto written =
        PrivateFolder::writeScript(PrivateFolder::path(::getenv), name, script, m_lang);
    if (const auto* refusal = std::get_if<PrivateFolder::Refusal>(&written)) {
        return Failed{refusal->reason};
    }
    const auto& path = std::get<std::string>(written);
    const auto command = TerminalCommand::interpreterCommand(path, script, onPath);
    std::string typed;
    for (const auto& word : command) {
        typed += (typed.empty() ? "" : " ") + shellQuoted(word);
    }
    const auto terminal = TerminalCommand::inTerminal(command, ::getenv, onPath);
    if (!terminal) {
        return NoTerminal{path, typed};
    }
    QStringList arguments;
    for (auto word = terminal->begin() + 1; word != terminal->end(); ++word) {
        arguments << QString::fromStdString(*word);
    }
    if (!QProcess::startDetached(QString::fromStdString(terminal->front()), arguments)) {
        return NoTerminal{path, typed};
    }
    return Opened{path};
}

} // namespace quellin
