#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

/// How to run a script in a new terminal window on this desktop.
namespace quellin::TerminalCommand {

/// Finds a program by name on PATH (or checks a path); its full path, or nothing.
using Finder = std::function<std::optional<std::string>(const std::string&)>;

/// The name of the interpreter the script's first line names ("#!/bin/zsh" → "zsh"; "sh"
/// when it names none).
std::string interpreterName(const std::string& script);

/// The interpreter the script's first line names, found with `find` (its bare name when it
/// is not found), followed by the script's path: the command that runs the script by hand.
std::vector<std::string> interpreterCommand(const std::string& scriptPath,
                                            const std::string& script, const Finder& find);

/// A terminal that runs `command`: $TERMINAL, then x-terminal-emulator, then a known
/// terminal found on PATH, each with the arguments it takes for a command to run. Nothing
/// when no terminal is found.
std::optional<std::vector<std::string>>
inTerminal(const std::vector<std::string>& command,
           const std::function<const char*(const char*)>& environment, const Finder& find);

} // namespace quellin::TerminalCommand
