#pragma once

// The quoting rule of every script the product writes for Terminal.

#include <string>
#include <string_view>

namespace quellin {

/// `text` as one single-quoted shell word: a single quote, the text with every ' written
/// as '\'' , and a closing single quote. Nothing else is escaped; line breaks and
/// non-ASCII characters pass through, so zsh and POSIX shells read back `text` exactly.
std::string shellQuoted(std::string_view text);

/// A script line that prints `text` exactly as given: "print -r -- " + shellQuoted(text).
std::string printLine(std::string_view text);

} // namespace quellin
