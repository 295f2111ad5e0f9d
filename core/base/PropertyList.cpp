#include "core/base/PropertyList.h"

#include "core/base/Files.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <plist/plist.h>

namespace quellin {

namespace {

// Property-list dates count from 2001-01-01T00:00:00Z.
constexpr double appleEpochOffset = 978'307'200.0;

struct PlistDeleter {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistHandle = std::unique_ptr<void, PlistDeleter>;

std::optional<PlistValue> fromNode(plist_t node, int depth);

std::optional<PlistValue> fromDictionary(plist_t node, int depth) {
    PlistDictionary dictionary;
    plist_dict_iter iterator = nullptr;
    plist_dict_new_iter(node, &iterator);
    if (iterator == nullptr) {
        return std::nullopt;
    }
    std::optional<PlistValue> result;
    for (;;) {
        char* key = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(node, iterator, &key, &item);
        if (item == nullptr) {
            free(key);
            result = PlistValue{std::move(dictionary)};
            break;
        }
        auto value = fromNode(item, depth + 1);
        if (!value || key == nullptr) {
            free(key);
            break;
        }
        dictionary.insert_or_assign(std::string(key), std::move(*value));
        free(key);
    }
    free(iterator);
    return result;
}

std::optional<PlistValue> fromNode(plist_t node, int depth) {
    // Deeply nested input is not something a settings file ever holds; refuse it rather
    // than recurse without bound.
    if (node == nullptr || depth > 64) {
        return std::nullopt;
    }
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return PlistValue{value != 0};
    }
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        return PlistValue{static_cast<std::int64_t>(value)};
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return PlistValue{value};
    }
    case PLIST_STRING: {
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        return PlistValue{std::string(text != nullptr ? text : "", text != nullptr ? length : 0)};
    }
    case PLIST_DATE: {
        int32_t seconds = 0, microseconds = 0;
        plist_get_date_val(node, &seconds, &microseconds);
        return PlistValue{timeFromUnixSeconds(appleEpochOffset + seconds + microseconds / 1e6)};
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char* bytes = plist_get_data_ptr(node, &length);
        return PlistValue{
            PlistData{std::string(bytes != nullptr ? bytes : "", bytes != nullptr ? length : 0)}};
    }
    case PLIST_ARRAY: {
        PlistArray array;
        const uint32_t size = plist_array_get_size(node);
        for (uint32_t i = 0; i < size; ++i) {
            auto item = fromNode(plist_array_get_item(node, i), depth + 1);
            if (!item) {
                return std::nullopt;
            }
            array.push_back(std::move(*item));
        }
        return PlistValue{std::move(array)};
    }
    case PLIST_DICT:
        return fromDictionary(node, depth);
    case PLIST_KEY:
    case PLIST_UID:
    case PLIST_NONE:
        return std::nullopt;
    }
    return std::nullopt;
}

// Whether some key or text holds a NUL character, which only the binary form can carry.
// libplist aborts the process when it hands out such a key, and XML could not hold one. The
// XML writer copies text whole, so the XML form is then longer than its C string.
bool holdsNul(plist_t root) {
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root, &xml, &length);
    const bool nul = xml != nullptr && std::strlen(xml) != length;
    plist_to_xml_free(xml);
    return nul;
}

plist_t toNode(const PlistValue& value);

struct NodeMaker {
    plist_t operator()(bool value) const { return plist_new_bool(value ? 1 : 0); }
    plist_t operator()(std::int64_t value) const {
        return plist_new_uint(static_cast<uint64_t>(value));
    }
    plist_t operator()(double value) const { return plist_new_real(value); }
    plist_t operator()(const std::string& value) const { return plist_new_string(value.c_str()); }
    plist_t operator()(Time value) const {
        // XML dates hold whole seconds, and libplist counts them in 32 bits (1932–2069): the
        // fraction is dropped (libplist would round dates before 2001 up) and a date outside
        // is written as the nearest one it holds.
        constexpr double earliest = std::numeric_limits<int32_t>::min();
        constexpr double latest = std::numeric_limits<int32_t>::max();
        const double seconds = std::floor(unixSeconds(value) - appleEpochOffset);
        return plist_new_date(static_cast<int32_t>(std::clamp(seconds, earliest, latest)), 0);
    }
    plist_t operator()(const PlistData& value) const {
        return plist_new_data(value.bytes.data(), value.bytes.size());
    }
    plist_t operator()(const PlistArray& value) const {
        plist_t array = plist_new_array();
        for (const auto& item : value) {
            plist_array_append_item(array, toNode(item));
        }
        return array;
    }
    plist_t operator()(const PlistDictionary& value) const {
        plist_t dictionary = plist_new_dict();
        for (const auto& [key, item] : value) {
            plist_dict_set_item(dictionary, key.c_str(), toNode(item));
        }
        return dictionary;
    }
};

plist_t toNode(const PlistValue& value) {
    return std::visit(NodeMaker{}, value.value);
}

} // namespace

std::optional<bool> PlistValue::numberTruth() const {
    if (const auto* flag = as<bool>()) {
        return *flag;
    }
    if (const auto* integer = as<std::int64_t>()) {
        return *integer != 0;
    }
    if (const auto* real = as<double>()) {
        return *real != 0.0;
    }
    return std::nullopt;
}

std::optional<PlistValue> parsePropertyList(std::string_view bytes) {
    if (bytes.empty() || bytes.size() > std::numeric_limits<uint32_t>::max()) {
        return std::nullopt;
    }
    plist_t root = nullptr;
    plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
    const PlistHandle handle(root);
    if (root == nullptr || holdsNul(root)) {
        return std::nullopt;
    }
    return fromNode(root, 0);
}

std::optional<PlistDictionary> readPropertyListFile(const std::string& path) {
    const auto bytes = readWholeFile(path);
    if (!bytes) {
        return std::nullopt;
    }
    auto value = parsePropertyList(*bytes);
    if (!value) {
        return std::nullopt;
    }
    if (auto* dictionary = std::get_if<PlistDictionary>(&value->value)) {
        return std::move(*dictionary);
    }
    return std::nullopt;
}

std::string xmlPropertyList(const PlistDictionary& dictionary) {
    const PlistHandle root(toNode(PlistValue{dictionary}));
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root.get(), &xml, &length);
    std::string text(xml != nullptr ? xml : "", xml != nullptr ? length : 0);
    plist_to_xml_free(xml);
    return text;
}

} // namespace quellin
