/*
 * Cuts tool output into pieces and trims, joins, lower-cases or searches it, byte by byte and
 * without regard to locale. The three splitters share one loop and differ only in their
 * separators, as the two trimmers do in their blanks. Splitting and trimming return views into the
 * caller's text, which must outlive them; joining and lower-casing build new strings.
 */
#include "core/base/TextLines.h"

namespace quellin {

namespace {

std::vector<std::string_view> piecesBetween(std::string_view text, std::string_view separators) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    // For "a\n" the second round starts at 2, the text's size, where substr is still valid and
    // yields an empty piece that is dropped.
    while (start <= text.size()) {
        const auto end = text.find_first_of(separators, start);
        const auto piece = text.substr(start, end == std::string_view::npos ? end : end - start);
        if (!piece.empty()) {
            pieces.push_back(piece);
        }
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return pieces;
}

std::string_view trimmed(std::string_view text, std::string_view blanks) {
    const auto first = text.find_first_not_of(blanks);
    // Text of blanks alone must stop here, because substr would throw when given npos as its
    // start.
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

} // namespace

std::vector<std::string_view> lines(std::string_view text) {
    return piecesBetween(text, "\n");
}

std::vector<std::string_view> split(std::string_view text, char separator) {
    return piecesBetween(text, std::string_view(&separator, 1));
}

std::vector<std::string_view> tokens(std::string_view line) {
    return piecesBetween(line, " \t");
}

std::string_view whitespaceTrimmed(std::string_view text) {
    return trimmed(text, " \t");
}

std::string_view fullyTrimmed(std::string_view text) {
    return trimmed(text, " \t\r\n");
}

std::string joined(const std::vector<std::string>& pieces, std::string_view separator) {
    std::string text;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) {
            text += separator;
        }
        text += pieces[i];
    }
    return text;
}

std::string asciiLowercased(std::string_view text) {
    std::string lowered(text);
    for (auto& c : lowered) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lowered;
}

// `yes` is looked for first and wins when both occur, so it must not be a part of `no`.
std::optional<bool> saysWhich(std::string_view text, std::string_view yes, std::string_view no) {
    if (text.find(yes) != std::string_view::npos) {
        return true;
    }
    if (text.find(no) != std::string_view::npos) {
        return false;
    }
    return std::nullopt;
}

} // namespace quellin
