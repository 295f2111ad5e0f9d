#include "core/parsers/StrictJson.h"

#include <string_view>

namespace quellin::StrictJson {

namespace {

namespace od = simdjson::ondemand;
using simdjson::error_code;
using simdjson::SUCCESS;

// Whether the text from `raw` (just after its opening quote) holds an escape.
bool hasEscape(const char* raw) {
    for (; *raw != '"'; ++raw) {
        if (*raw == '\\') {
            return true;
        }
    }
    return false;
}

// A scalar's own text: simdjson's raw token runs to the next token, blanks included.
std::string_view scalarText(od::value& value) {
    auto token = value.raw_json_token();
    while (!token.empty() && (token.back() == ' ' || token.back() == '\t' || token.back() == '\n' ||
                              token.back() == '\r')) {
        token.remove_suffix(1);
    }
    return token;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// JSON's number grammar. Only the form is checked, as a standard reader does: a number of
// any size is a number (simdjson's own parse refuses those beyond a double).
bool isNumber(std::string_view text) {
    std::size_t at = 0;
    const auto digits = [&] {
        const auto start = at;
        while (at < text.size() && isDigit(text[at])) {
            ++at;
        }
        return at > start;
    };
    if (at < text.size() && text[at] == '-') {
        ++at;
    }
    if (at < text.size() && text[at] == '0') {
        ++at;
    } else if (!digits()) {
        return false;
    }
    if (at < text.size() && text[at] == '.') {
        ++at;
        if (!digits()) {
            return false;
        }
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
            ++at;
        }
        if (!digits()) {
            return false;
        }
    }
    return at == text.size();
}

// A string token whose escapes are all JSON's. simdjson has already checked that strings
// are closed, well-formed UTF-8 and free of control characters.
bool isString(std::string_view text) {
    if (text.size() < 2 || text.front() != '"' || text.back() != '"') {
        return false;
    }
    for (std::size_t at = 1; at + 1 < text.size(); ++at) {
        if (text[at] != '\\') {
            continue;
        }
        const char escaped = at + 2 < text.size() ? text[at + 1] : '\0';
        if (escaped == 'u') {
            if (at + 6 >= text.size() || !isHexDigit(text[at + 2]) || !isHexDigit(text[at + 3]) ||
                !isHexDigit(text[at + 4]) || !isHexDigit(text[at + 5])) {
                return false;
            }
            at += 5;
        } else if (std::string_view("\"\\/bfnrt").find(escaped) != std::string_view::npos &&
                   escaped != '\0') {
            at += 1;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

error_code skip(od::value& value, int depth) {
    if (depth > maxDepth) {
        return simdjson::DEPTH_ERROR;
    }
    od::json_type type{};
    if (auto error = value.type().get(type)) {
        return error;
    }
    switch (type) {
    case od::json_type::array: {
        od::array array;
        if (auto error = value.get_array().get(array)) {
            return error;
        }
        for (auto element : array) {
            od::value item;
            if (auto error = std::move(element).get(item)) {
                return error;
            }
            if (auto error = skip(item, depth + 1)) {
                return error;
            }
        }
        return SUCCESS;
    }
    case od::json_type::object: {
        od::object object;
        if (auto error = value.get_object().get(object)) {
            return error;
        }
        for (auto result : object) {
            od::field field;
            if (auto error = std::move(result).get(field)) {
                return error;
            }
            if (hasEscape(field.key().raw())) {
                std::string_view key;
                if (auto error = field.unescaped_key().get(key)) {
                    return error;
                }
            }
            if (auto error = skip(field.value(), depth + 1)) {
                return error;
            }
        }
        return SUCCESS;
    }
    // Scalars are checked on their text and left to On-Demand to pass over.
    case od::json_type::number:
        return isNumber(scalarText(value)) ? SUCCESS : simdjson::NUMBER_ERROR;
    case od::json_type::string: {
        // Read past, unlike the other scalars: On-Demand would pass over a string followed by
        // a colon as if it were a key, and so take `"a":"b":[1]` for JSON.
        if (!isString(scalarText(value))) {
            return simdjson::STRING_ERROR;
        }
        od::raw_json_string raw;
        return value.get_raw_json_string().get(raw);
    }
    case od::json_type::boolean: {
        const auto text = scalarText(value);
        return text == "true" || text == "false" ? SUCCESS : simdjson::T_ATOM_ERROR;
    }
    case od::json_type::null:
        return scalarText(value) == "null" ? SUCCESS : simdjson::N_ATOM_ERROR;
    }
    return simdjson::INCORRECT_TYPE;
}

} // namespace quellin::StrictJson
