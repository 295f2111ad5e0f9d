/*
 * Builds argument lists for running a script, without starting anything itself.
 * interpreterCommand() takes the interpreter from the script's first line and puts the script's
 * path after it; inTerminal() puts a terminal and its option in front of such a command. Programs
 * are looked up only through the `find` that is passed in, and no state is kept between calls.
 */
#include "app/platform/TerminalCommand.h"

#include <array>
#include <string_view>

namespace quellin::TerminalCommand {

namespace {

struct KnownTerminal {
    std::string_view name;
    std::string_view runs; ///< the argument before the command, empty when none is needed
};

// Each takes the command as separate arguments after `runs`.
constexpr std::array<KnownTerminal, 9> knownTerminals{{
    {"x-terminal-emulator", "-e"},
    {"gnome-terminal", "--"},
    {"konsole", "-e"},
    {"xfce4-terminal", "-x"},
    {"mate-terminal", "-x"},
    {"kitty", ""},
    {"alacritty", "-e"},
    {"foot", ""},
    {"xterm", "-e"},
}};

std::string firstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

} // namespace

std::string interpreterName(const std::string& script) {
    const auto line = firstLine(script);
    if (!line.starts_with("#!")) {
        return "sh";
    }
    // "#!/bin/zsh -f" is cut to "/bin/zsh" and then to "zsh". A name without a slash stays whole,
    // because npos + 1 is 0.
    auto named = line.substr(2);
    named = named.substr(0, named.find_first_of(" \t"));
    const auto interpreter = named.substr(named.find_last_of('/') + 1);
    return interpreter.empty() ? "sh" : interpreter;
}

std::vector<std::string> interpreterCommand(const std::string& scriptPath,
                                            const std::string& script, const Finder& find) {
    const auto interpreter = interpreterName(script);
    return {find(interpreter).value_or(interpreter), scriptPath};
}

std::optional<std::vector<std::string>>
inTerminal(const std::vector<std::string>& command,
           const std::function<const char*(const char*)>& environment, const Finder& find) {
    auto with = [&](const std::string& program, std::string_view runs) {
        std::vector<std::string> full{program};
        if (!runs.empty()) {
            full.emplace_back(runs);
        }
        full.insert(full.end(), command.begin(), command.end());
        return full;
    };
    if (const char* chosen = environment("TERMINAL"); chosen && *chosen) {
        // $TERMINAL may be a path: /usr/bin/kitty matches the table by its last part and so gets
        // no option. A program that is not in the table gets "-e", and one that `find` does not
        // know falls through to the table's own order.
        if (const auto found = find(chosen)) {
            const std::string name = chosen;
            for (const auto& known : knownTerminals) {
                if (name.substr(name.find_last_of('/') + 1) == known.name) {
                    return with(*found, known.runs);
                }
            }
            return with(*found, "-e");
        }
    }
    for (const auto& known : knownTerminals) {
        if (const auto found = find(std::string(known.name))) {
            return with(*found, known.runs);
        }
    }
    return std::nullopt;
}

} // namespace quellin::TerminalCommand
