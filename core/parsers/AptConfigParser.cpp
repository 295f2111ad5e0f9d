/*
 * Flattens apt configuration text into a map of lower-cased option names and interprets the values
 * found there. The text is first cut into tokens, then walked with a stack of open scopes, a
 * pending name and a list depth to build each full name. Settings go straight into the caller's
 * map, where a later one replaces an earlier one, so files have to be applied in the order they
 * should take effect. Lookup lower-cases its name the same way, and the value readers work on the
 * strings it yields. The file name check stands apart and touches no options.
 */
#include "core/parsers/AptConfigParser.h"

#include "core/base/Numbers.h"
#include "core/base/TextLines.h"

#include <array>
#include <optional>
#include <vector>

namespace quellin::AptConfigParser {

namespace {

// The pieces of apt's syntax: a word or a quoted value, or one of { } ;.
struct Token {
    // Bare words and quoted values stay apart because only a bare word can become an option name,
    // and a quoted value right after `{` marks a list.
    enum class Kind { word, quoted, open, close, end, clear };
    Kind kind;
    std::string text;
};

std::vector<Token> tokensOf(std::string_view text) {
    std::vector<Token> found;
    std::size_t at = 0;
    // Blanks leave this set, so an indented `#` still starts a comment; after a word on the same
    // line, `#` is ordinary text.
    bool lineStart = true;
    while (at < text.size()) {
        const char c = text[at];
        if (c == '\n') {
            lineStart = true;
            ++at;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r') {
            ++at;
            continue;
        }
        // Quoted values are consumed whole further down, so the `//` in `"a//b"` is not taken for
        // a comment.
        if (text.substr(at, 2) == "//" || (c == '#' && lineStart)) {
            const auto rest = text.substr(at);
            if (c == '#' && rest.starts_with("#clear")) {
                const auto end = text.find('\n', at);
                const auto line = text.substr(
                    at + 6, end == std::string_view::npos ? std::string_view::npos : end - at - 6);
                // One directive may name several options: `#clear A::B C;` gives two clear tokens,
                // `A::B` and `C`, without the semicolon.
                for (const auto name : tokens(line)) {
                    std::string clean(name);
                    while (!clean.empty() && clean.back() == ';') {
                        clean.pop_back();
                    }
                    found.push_back({Token::Kind::clear, clean});
                }
            }
            // Stops on the line break, not behind it, so that the next round sets lineStart again.
            const auto end = text.find('\n', at);
            at = end == std::string_view::npos ? text.size() : end;
            continue;
        }
        lineStart = false;
        if (text.substr(at, 2) == "/*") {
            const auto end = text.find("*/", at + 2);
            at = end == std::string_view::npos ? text.size() : end + 2;
            continue;
        }
        if (c == '{' || c == '}' || c == ';') {
            found.push_back({c == '{'   ? Token::Kind::open
                             : c == '}' ? Token::Kind::close
                                        : Token::Kind::end,
                             {}});
            ++at;
            continue;
        }
        if (c == '"') {
            const auto end = text.find('"', at + 1);
            if (end == std::string_view::npos) {
                break; // an unclosed value: what came before stands
            }
            found.push_back({Token::Kind::quoted, std::string(text.substr(at + 1, end - at - 1))});
            at = end + 1;
            continue;
        }
        const std::size_t start = at;
        // The branches above have ruled out every stop character at this position, so the loop
        // takes at least one character and the scan moves on. `Name"x"` splits into a word and a
        // quoted value.
        while (at < text.size() && text[at] != ' ' && text[at] != '\t' && text[at] != '\n' &&
               text[at] != '\r' && text[at] != '{' && text[at] != '}' && text[at] != ';' &&
               text[at] != '"' && text.substr(at, 2) != "//" && text.substr(at, 2) != "/*") {
            ++at;
        }
        found.push_back({Token::Kind::word, std::string(text.substr(start, at - start))});
    }
    return found;
}

// Scopes `APT` and `Periodic` with the name `Enable` give `apt::periodic::enable`.
std::string scoped(const std::vector<std::string>& scopes, const std::string& name) {
    std::string full;
    for (const auto& scope : scopes) {
        full += scope + "::";
    }
    return asciiLowercased(full + name);
}

} // namespace

void apply(Options& options, std::string_view text) {
    const auto found = tokensOf(text);
    std::vector<std::string> scopes;
    // A bare word waiting for its value, a `{` or a `;`. In `A "1";` the value is stored and the
    // name dropped, so the `;` finds no name and does not overwrite the 1 with an empty value.
    std::optional<std::string> name;
    int listDepth = 0; // inside `Name { "a"; "b"; }`
    for (std::size_t i = 0; i < found.size(); ++i) {
        const auto& token = found[i];
        switch (token.kind) {
        case Token::Kind::clear: {
            const auto prefix = asciiLowercased(token.text);
            // The `::` keeps neighbours with a longer name: clearing `a::b` removes `a::b` and
            // `a::b::c` but not `a::bc`. The name counts from the root, whatever scopes are open.
            std::erase_if(options, [&](const auto& entry) {
                return entry.first == prefix || entry.first.starts_with(prefix + "::");
            });
            break;
        }
        case Token::Kind::word:
        case Token::Kind::quoted:
            if (listDepth > 0) {
                break;
            }
            if (!name && token.kind == Token::Kind::word) {
                name = token.text;
            } else if (name) {
                options.insert_or_assign(scoped(scopes, *name), token.text);
                name.reset();
            } // a value without a name sets nothing
            break;
        case Token::Kind::open:
            // A block without a name is counted like a list, so its contents are skipped and its
            // `}` does not close an outer scope.
            if (listDepth > 0 || !name) {
                ++listDepth;
            } else if (i + 1 < found.size() && found[i + 1].kind == Token::Kind::quoted) {
                ++listDepth; // a list of values, not a scope
            } else {
                scopes.push_back(*name);
            }
            name.reset();
            break;
        case Token::Kind::close:
            // Scopes open only at list depth 0, so any open list is the innermost block and must
            // be closed first. A surplus `}` is ignored.
            if (listDepth > 0) {
                --listDepth;
            } else if (!scopes.empty()) {
                scopes.pop_back();
            }
            name.reset();
            break;
        case Token::Kind::end:
            if (name && listDepth == 0) {
                options.insert_or_assign(scoped(scopes, *name), ""); // `Name;` sets it empty
            }
            name.reset();
            break;
        }
    }
}

// The pointer leads into the map and holds until that entry is erased, which a later `#clear` may
// do.
const std::string* find(const Options& options, std::string_view name) {
    const auto found = options.find(asciiLowercased(name));
    return found != options.end() ? &found->second : nullptr;
}

std::optional<bool> truth(std::string_view value) {
    const auto word = asciiLowercased(fullyTrimmed(value));
    constexpr std::array<std::string_view, 5> yes{"true", "yes", "with", "on", "enable"};
    constexpr std::array<std::string_view, 5> no{"false", "no", "without", "off", "disable"};
    for (const auto candidate : yes) {
        if (word == candidate) {
            return true;
        }
    }
    for (const auto candidate : no) {
        if (word == candidate) {
            return false;
        }
    }
    if (const auto number = wholeNumber(word)) {
        return *number != 0;
    }
    return std::nullopt;
}

bool periodicOn(std::string_view interval) {
    auto value = asciiLowercased(fullyTrimmed(interval));
    if (value == "always") {
        return true;
    }
    // The unit can go unread because only being above 0 matters: `7d` becomes 7 and is on, `0` is
    // off.
    if (!value.empty() && (value.back() == 's' || value.back() == 'm' || value.back() == 'h' ||
                           value.back() == 'd')) {
        value.pop_back();
    }
    const auto number = wholeNumber(value);
    return number && *number > 0;
}

bool isReadName(std::string_view name) {
    if (name.empty()) {
        return false;
    }
    for (const char c : name) {
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                             (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
        if (!allowed) {
            return false;
        }
    }
    // What dpkg, ucf and editors leave beside a configuration file.
    constexpr std::array<std::string_view, 8> ignored{".disabled",  ".bak",      ".dpkg-old",
                                                      ".dpkg-dist", ".dpkg-new", ".dpkg-tmp",
                                                      ".ucf-old",   ".ucf-dist"};
    // Names such as `50x~` have already failed the character check, so the list needs only
    // suffixes built from allowed characters. The comparison heeds case.
    for (const auto suffix : ignored) {
        if (name.ends_with(suffix)) {
            return false;
        }
    }
    return true;
}

} // namespace quellin::AptConfigParser
