#pragma once

#include <string>
#include <variant>

namespace quellin {

/// Writes a generated script where only its owner can reach it and runs it in a terminal.
class ScriptLauncher {
  public:
    /// The script runs in a terminal window.
    struct Opened {
        std::string path;
        bool operator==(const Opened&) const = default;
    };
    /// The script was written, but no terminal was found to run it; `command` runs it.
    struct NoTerminal {
        std::string path;
        std::string command;
        bool operator==(const NoTerminal&) const = default;
    };
    /// The script was written, but the interpreter it needs (zsh) is not installed, so
    /// nothing was run; `command` runs it once it is.
    struct NoInterpreter {
        std::string interpreter;
        std::string path;
        std::string command;
        bool operator==(const NoInterpreter&) const = default;
    };
    /// Nothing was run; `reason` says why, for the owner.
    struct Failed {
        std::string reason;
        bool operator==(const Failed&) const = default;
    };
    using Outcome = std::variant<Opened, NoTerminal, NoInterpreter, Failed>;

    virtual ~ScriptLauncher() = default;
    /// Writes `script` as "<name>.command" and opens it in a terminal.
    virtual Outcome launch(const std::string& name, const std::string& script) = 0;
};

} // namespace quellin
