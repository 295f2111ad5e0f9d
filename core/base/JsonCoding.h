#pragma once

// Helpers for the keyed coding of our records: required keys must be present with the
// right type, optional ones may be absent (and are left out when writing). Every failure to
// read throws DecodingError, never one of nlohmann's own exceptions.

#include "core/base/Time.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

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

/// `value` read as a `T`; a value of the wrong type (also deeper down, in a record's own
/// fields) throws DecodingError naming `key`.
template <typename T> T decoded(const nlohmann::json& value, const char* key) {
    try {
        return value.get<T>();
    } catch (const nlohmann::json::exception& error) {
        throw DecodingError(std::string("wrong type for ") + key + ": " + error.what());
    }
}

/// The value under `key`, which must be present.
template <typename T> T required(const nlohmann::json& json, const char* key) {
    return decoded<T>(requiredValue(json, key), key);
}

/// The value under `key`; nothing when the key is absent or null.
template <typename T> std::optional<T> optional(const nlohmann::json& json, const char* key) {
    if (!json.is_object()) {
        throw DecodingError("expected a keyed record");
    }
    const auto found = json.find(key);
    if (found == json.end() || found->is_null()) {
        return std::nullopt;
    }
    return decoded<T>(*found, key);
}

/// An enumeration stored as its raw value: `json` must be a text that `parse` (one of the
/// `parseX` functions) knows. `what` names the value in the error.
template <typename Parse>
auto enumValue(const nlohmann::json& json, Parse parse, std::string_view what) {
    if (!json.is_string()) {
        throw DecodingError("expected a text for " + std::string(what));
    }
    const auto& raw = json.get_ref<const std::string&>();
    const auto value = parse(raw);
    if (!value) {
        throw DecodingError("unknown value for " + std::string(what) + ": " + raw);
    }
    return *value;
}

/// The enumeration under `key`, which must be present.
template <typename Parse>
auto requiredEnum(const nlohmann::json& json, const char* key, Parse parse) {
    return enumValue(requiredValue(json, key), parse, key);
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
