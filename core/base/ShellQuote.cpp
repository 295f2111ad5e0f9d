#include "core/base/ShellQuote.h"

namespace quellin {

std::string shellQuoted(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '\'';
    for (const char c : text) {
        if (c == '\'') {
            // Close the quote, add an escaped quote, open again.
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    quoted += '\'';
    return quoted;
}

std::string printLine(std::string_view text) {
    // -r keeps backslashes literal, -- keeps a leading dash from reading as an option.
    return "print -r -- " + shellQuoted(text);
}

} // namespace quellin
