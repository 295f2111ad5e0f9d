/*
 * Reads variable assignments out of shell text without running it. One pass moves a position
 * through the text and holds the assignments of the current simple command as pending; a newline,
 * `;`, `&`, `|` or the end of the text commits them, unless the command turned out to hold more
 * than assignments. A committed name whose value contains an expansion goes to the unknown names
 * instead of the values.
 */
#include "core/base/ShellAssignments.h"

#include <optional>
#include <utility>
#include <vector>

namespace quellin {

namespace {

bool isNameStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool isNameChar(char c) {
    return isNameStart(c) || (c >= '0' && c <= '9');
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Bytes that end a word outside quotes.
bool endsWord(char c) {
    return isBlank(c) || c == '\n' || c == ';' || c == '&' || c == '|' || c == '(' || c == ')' ||
           c == '<' || c == '>';
}

// What reading one word gave: its bytes, or nothing when only running the shell would tell
// (an expansion), and whether the text ended inside a quote.
struct Word {
    std::optional<std::string> value;
    bool unterminated = false;
};

class Reader {
  public:
    explicit Reader(std::string text) : m_text(std::move(text)) {}

    ShellAssignments read() {
        while (m_at < m_text.size()) {
            const char c = m_text[m_at];
            if (isBlank(c)) {
                ++m_at;
            } else if (c == '\\' && next() == '\n') {
                m_at += 2; // a continued line
            } else if (c == '\n' || c == ';' || c == '&' || c == '|') {
                // Committing with nothing pending changes no result, so the second character of
                // `&&` or `||` needs no case of its own.
                commit();
                ++m_at;
            } else if (c == '#') {
                // Reached only where a word could start, so the # in A=b#c stays in the value. The
                // newline is left in place for the next round, which commits.
                while (m_at < m_text.size() && m_text[m_at] != '\n') {
                    ++m_at;
                }
            } else if (c == '(' || c == ')' || c == '<' || c == '>') {
                m_command = true; // a subshell or a redirection: more than assignments
                ++m_at;
            } else if (!readAssignment()) {
                // A command word; a declaring word only marks the names after it.
                const std::size_t start = m_at;
                // Every character that ends a word was handled above, so this takes at least one
                // byte and the loop moves on.
                const auto word = readWord();
                if (word.unterminated) {
                    break;
                }
                // The raw text is compared, quotes included, so a quoted 'export' counts as an
                // ordinary command word.
                const auto text = std::string_view(m_text).substr(start, m_at - start);
                const bool declaring = text == "export" || text == "readonly";
                // In `export A B=1` the first word sets `m_declaring`, A is then passed over and
                // B=1 stands. In `A=1 make` the word make marks a command, so A is dropped at the
                // commit.
                if (!(declaring && m_pending.empty() && !m_command) && !m_declaring) {
                    m_command = true;
                }
                m_declaring = m_declaring || (declaring && !m_command);
            }
            if (m_stopped) {
                break;
            }
        }
        // The last command may end without a newline, and after an unclosed quote the assignments
        // still pending have to be settled too.
        commit();
        return std::move(m_result);
    }

  private:
    char next() const { return m_at + 1 < m_text.size() ? m_text[m_at + 1] : '\0'; }

    // NAME=value at the current position, when there is one and no command came before it.
    bool readAssignment() {
        // Returning false leaves the position untouched, so `read` can take the same bytes again
        // as a command word.
        if (m_command || !isNameStart(m_text[m_at])) {
            return false;
        }
        std::size_t end = m_at;
        while (end < m_text.size() && isNameChar(m_text[end])) {
            ++end;
        }
        if (end >= m_text.size() || m_text[end] != '=') {
            return false;
        }
        std::string name = m_text.substr(m_at, end - m_at);
        m_at = end + 1;
        auto word = readWord();
        // An empty value, as in `A=`, is a known empty text; only a missing one makes the name
        // unknown. That includes a value whose quote never closes.
        m_pending.emplace_back(std::move(name), std::move(word.value));
        if (word.unterminated) {
            m_stopped = true; // sh stops at the syntax error; what came before stands
        }
        return true;
    }

    // Adjacent pieces join into one value: a'b c'"d" gives "ab cd". Once an expansion has reset
    // the value it stays empty of content for good, yet the scan goes on so that the position
    // still ends up behind the word.
    Word readWord() {
        Word word{std::string(), false};
        auto& value = word.value;
        while (m_at < m_text.size() && !endsWord(m_text[m_at])) {
            const char c = m_text[m_at];
            if (c == '\'') {
                // Nothing is special between single quotes, not even a backslash, so '$HOME' is a
                // known text of five characters.
                const auto close = m_text.find('\'', m_at + 1);
                if (close == std::string::npos) {
                    m_at = m_text.size();
                    return Word{std::nullopt, true};
                }
                if (value) {
                    value->append(m_text, m_at + 1, close - m_at - 1);
                }
                m_at = close + 1;
            } else if (c == '"') {
                if (!readDoubleQuoted(value)) {
                    return Word{std::nullopt, true};
                }
            } else if (c == '\\') {
                // A backslash that is the last byte adds nothing, and one before a newline
                // vanishes with it. Before any other byte it keeps that byte as it is, so \$ does
                // not make the value unknown.
                if (m_at + 1 >= m_text.size()) {
                    ++m_at;
                } else if (m_text[m_at + 1] == '\n') {
                    m_at += 2;
                } else {
                    if (value) {
                        value->push_back(m_text[m_at + 1]);
                    }
                    m_at += 2;
                }
            } else {
                if (c == '$' || c == '`') {
                    value.reset();
                } else if (value) {
                    value->push_back(c);
                }
                ++m_at;
            }
        }
        return word;
    }

    // The quoted text from the opening quote at the current position; false when it does
    // not close.
    bool readDoubleQuoted(std::optional<std::string>& value) {
        ++m_at;
        while (m_at < m_text.size()) {
            const char c = m_text[m_at];
            if (c == '"') {
                ++m_at;
                return true;
            }
            if (c == '\\' && m_at + 1 < m_text.size()) {
                const char escaped = m_text[m_at + 1];
                if (escaped == '\n') {
                    m_at += 2;
                    continue;
                }
                // Within double quotes a backslash escapes only these four and the newline. Before
                // anything else it falls through and is kept, so "a\b" holds three characters.
                if (escaped == '"' || escaped == '\\' || escaped == '$' || escaped == '`') {
                    if (value) {
                        value->push_back(escaped);
                    }
                    m_at += 2;
                    continue;
                }
            }
            if (c == '$' || c == '`') {
                value.reset();
            } else if (value) {
                value->push_back(c);
            }
            ++m_at;
        }
        return false;
    }

    // The end of one simple command: its assignments stand unless it ran a command.
    void commit() {
        if (!m_command) {
            // Pending order matters, as the last assignment of a name wins. Each branch erases the
            // name from the other container, so a name is never both known and unknown: A=1
            // followed by A=$B leaves A only in `unknown`.
            for (auto& [name, value] : m_pending) {
                if (value) {
                    m_result.unknown.erase(name);
                    m_result.values.insert_or_assign(name, std::move(*value));
                } else {
                    m_result.values.erase(name);
                    m_result.unknown.insert(name);
                }
            }
        }
        m_pending.clear();
        m_command = false;
        m_declaring = false;
    }

    std::string m_text;
    std::size_t m_at = 0;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_pending;
    bool m_command = false;
    bool m_declaring = false;
    bool m_stopped = false;
    ShellAssignments m_result;
};

// Line ends as sh on Linux expects them: a carriage return before a line feed goes.
std::string withoutCarriageReturns(std::string_view text) {
    std::string plain;
    plain.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only the carriage return directly before the line feed goes; one elsewhere in a line
        // stays part of the text.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue;
        }
        plain.push_back(text[i]);
    }
    return plain;
}

} // namespace

const std::string* ShellAssignments::find(std::string_view name) const {
    // Null covers both a name never assigned and one whose value is unknown. The pointer refers
    // into `values` and must not outlive it.
    const auto found = values.find(name);
    return found != values.end() ? &found->second : nullptr;
}

ShellAssignments readShellAssignments(std::string_view text) {
    return Reader(withoutCarriageReturns(text)).read();
}

} // namespace quellin
