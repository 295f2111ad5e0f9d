/*
 * Scans the command line once from left to right, splitting it into parameters and remembering the
 * latest value for the wanted name.
 */
#include "core/parsers/KernelCommandLine.h"

namespace quellin::KernelCommandLine {

std::optional<std::string> value(std::string_view commandLine, std::string_view name) {
    std::optional<std::string> found;
    std::size_t at = 0;
    while (at < commandLine.size()) {
        while (at < commandLine.size() &&
               (commandLine[at] == ' ' || commandLine[at] == '\t' || commandLine[at] == '\n')) {
            ++at;
        }
        // One parameter: blanks inside double quotes belong to it.
        std::string parameter;
        bool quoted = false;
        while (at < commandLine.size() &&
               (quoted ||
                (commandLine[at] != ' ' && commandLine[at] != '\t' && commandLine[at] != '\n'))) {
            // Quotes toggle the state and are dropped, so name="a b" and "name=a b" both give a b.
            // An unclosed quote runs to the end of the text.
            if (commandLine[at] == '"') {
                quoted = !quoted;
            } else {
                parameter.push_back(commandLine[at]);
            }
            ++at;
        }
        // Requiring "=" right after the name keeps rootflags=x from answering for root. A bare
        // name is no match, while "name=" yields an empty string.
        if (parameter.size() > name.size() && parameter.starts_with(name) &&
            parameter[name.size()] == '=') {
            found = parameter.substr(name.size() + 1);
        }
    }
    return found;
}

} // namespace quellin::KernelCommandLine
