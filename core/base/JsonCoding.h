#pragma once

// Helpers for the keyed coding of our records: required keys must be present with the
// right type, optional ones may be absent (and are left out when writing).

#include "core/base/Time.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>

namespace quellin::coding {

/// A record could not be read: a required key is missing or a value has the wrong type.
struct DecodingError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

inline const nlohmann::json& requiredValue(const nlohmann::json& json, const char* key) {
    if (!json.is_object()) {
        throw DecodingError("expected a keyed record");
    }
    const auto found = json.find(key);
    if (found == json.end()) {
        throw DecodingError(std::string("missing key ") + key);
    }
    return *found;
}

template <typename T> T required(const nlohmann::json& json, const char* key) {
    return requiredValue(json, key).get<T>();
}

template <typename T> std::optional<T> optional(const nlohmann::json& json, const char* key) {
    if (!json.is_object()) {
        throw DecodingError("expected a keyed record");
    }
    const auto found = json.find(key);
    if (found == json.end() || found->is_null()) {
        return std::nullopt;
    }
    return found->get<T>();
}

template <typename Parse>
auto requiredEnum(const nlohmann::json& json, const char* key, Parse parse) {
    const auto raw = required<std::string>(json, key);
    const auto value = parse(raw);
    if (!value) {
        throw DecodingError(std::string("unknown value for ") + key + ": " + raw);
    }
    return *value;
}

inline Time requiredTime(const nlohmann::json& json, const char* key) {
    const auto raw = required<std::string>(json, key);
    const auto time = parseRfc3339(raw);
    if (!time) {
        throw DecodingError(std::string("not a date for ") + key + ": " + raw);
    }
    return *time;
}

inline std::optional<Time> optionalTime(const nlohmann::json& json, const char* key) {
    const auto raw = optional<std::string>(json, key);
    if (!raw) {
        return std::nullopt;
    }
    const auto time = parseRfc3339(*raw);
    if (!time) {
        throw DecodingError(std::string("not a date for ") + key + ": " + *raw);
    }
    return time;
}

template <typename T>
void putOptional(nlohmann::json& json, const char* key, const std::optional<T>& value) {
    if (value) {
        json[key] = *value;
    }
}

inline void putOptionalTime(nlohmann::json& json, const char* key,
                            const std::optional<Time>& value) {
    if (value) {
        json[key] = rfc3339(*value);
    }
}

} // namespace quellin::coding
