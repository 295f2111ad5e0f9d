#include "core/parsers/DropbearOptionsParser.h"

#include "core/base/Numbers.h"
#include "core/base/TextLines.h"

#include <string>
#include <vector>

namespace quellin::DropbearOptionsParser {

namespace {

// The options of dropbear that take a value, as its manual lists them.
bool takesValue(char option) {
    return std::string_view("brpPWKITcG").find(option) != std::string_view::npos;
}

// The port of one -p value: "[address]:port", "address:port" or "port".
std::optional<int> portOf(std::string_view value) {
    std::string_view port = value;
    if (value.starts_with('[')) {
        const auto close = value.find(']');
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        const auto rest = value.substr(close + 1);
        if (rest.empty()) {
            return defaultPort;
        }
        if (!rest.starts_with(':')) {
            return std::nullopt;
        }
        port = rest.substr(1);
    } else if (const auto colon = value.rfind(':'); colon != std::string_view::npos) {
        port = value.substr(colon + 1);
    }
    const auto number = wholeNumber(port, 65535);
    if (!number || *number < 1) {
        return std::nullopt;
    }
    return static_cast<int>(*number);
}

} // namespace

std::optional<int> port(std::string_view options) {
    // The shell splits an unquoted expansion at blanks and line breaks.
    std::vector<std::string_view> words;
    for (const auto line : lines(options)) {
        for (const auto word : tokens(line)) {
            words.push_back(word);
        }
    }
    std::optional<int> first;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const auto word = words[i];
        if (word.size() < 2 || word.front() != '-') {
            return std::nullopt; // dropbear stops at an argument that is not an option
        }
        for (std::size_t j = 1; j < word.size(); ++j) {
            if (!takesValue(word[j])) {
                continue;
            }
            // The value is the rest of the word, or the next word.
            std::string_view value = word.substr(j + 1);
            if (value.empty()) {
                if (++i >= words.size()) {
                    return std::nullopt;
                }
                value = words[i];
            }
            if (word[j] == 'p' && !first) {
                first = portOf(value);
                if (!first) {
                    return std::nullopt;
                }
            }
            break;
        }
    }
    return first.value_or(defaultPort);
}

} // namespace quellin::DropbearOptionsParser
