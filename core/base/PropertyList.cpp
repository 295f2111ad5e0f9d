#include "core/base/PropertyList.h"

#include "core/base/Files.h"
#include "core/base/PropertyListScan.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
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

// Reading a libplist tree: false when the list cannot be read as a whole; true with an
// empty `into` when this one value is left out (a date the format cannot hold).
bool fromNode(plist_t node, int depth, std::optional<PlistValue>& into);

// The seconds and microseconds libplist gives for a date, whose value it keeps as a double
// but hands out as 32-bit numbers. NaN and values beyond that range come out as the extreme
// seconds (or a microsecond count outside 0–999,999), which therefore mean "no date"; the
// writer below never uses them.
std::optional<Time> dateOf(plist_t node) {
    int32_t seconds = 0, microseconds = 0;
    plist_get_date_val(node, &seconds, &microseconds);
    if (seconds == std::numeric_limits<int32_t>::min() ||
        seconds == std::numeric_limits<int32_t>::max() || microseconds < 0 ||
        microseconds > 999'999) {
        return std::nullopt;
    }
    return timeFromUnixSeconds(appleEpochOffset + seconds + microseconds / 1e6);
}

bool fromDictionary(plist_t node, int depth, std::optional<PlistValue>& into) {
    PlistDictionary dictionary;
    plist_dict_iter iterator = nullptr;
    plist_dict_new_iter(node, &iterator);
    if (iterator == nullptr) {
        return false;
    }
    bool readable = true;
    for (;;) {
        // Keys cannot hold NUL here: the scan before parsing refused any such binary list,
        // and XML cannot express one.
        char* key = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(node, iterator, &key, &item);
        if (item == nullptr) {
            free(key);
            break;
        }
        std::optional<PlistValue> value;
        if (!fromNode(item, depth + 1, value) || key == nullptr) {
            free(key);
            readable = false;
            break;
        }
        if (value) {
            dictionary.insert_or_assign(std::string(key), std::move(*value));
        }
        free(key);
    }
    free(iterator);
    if (readable) {
        into = PlistValue{std::move(dictionary)};
    }
    return readable;
}

bool fromNode(plist_t node, int depth, std::optional<PlistValue>& into) {
    into.reset();
    // The scan before parsing has bounded the nesting already; this keeps the walk bounded
    // whatever libplist built.
    if (node == nullptr || depth > plistMaxDepth) {
        return false;
    }
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        into = PlistValue{value != 0};
        return true;
    }
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        into = PlistValue{static_cast<std::int64_t>(value)};
        return true;
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        into = PlistValue{value};
        return true;
    }
    case PLIST_STRING: {
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        std::string value(text != nullptr ? text : "", text != nullptr ? length : 0);
        if (value.find('\0') != std::string::npos) {
            return false;
        }
        into = PlistValue{std::move(value)};
        return true;
    }
    case PLIST_DATE:
        if (const auto date = dateOf(node)) {
            into = PlistValue{*date};
        }
        return true;
    case PLIST_DATA: {
        uint64_t length = 0;
        const char* bytes = plist_get_data_ptr(node, &length);
        into = PlistValue{
            PlistData{std::string(bytes != nullptr ? bytes : "", bytes != nullptr ? length : 0)}};
        return true;
    }
    case PLIST_ARRAY: {
        PlistArray array;
        const uint32_t size = plist_array_get_size(node);
        for (uint32_t i = 0; i < size; ++i) {
            std::optional<PlistValue> item;
            if (!fromNode(plist_array_get_item(node, i), depth + 1, item)) {
                return false;
            }
            if (item) {
                array.push_back(std::move(*item));
            }
        }
        into = PlistValue{std::move(array)};
        return true;
    }
    case PLIST_DICT:
        return fromDictionary(node, depth, into);
    case PLIST_KEY:
    case PLIST_UID:
    case PLIST_NONE:
        return false;
    }
    return false;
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
        // is written as the nearest one it holds, short of the two extremes, which the
        // reader takes for dates that did not fit.
        constexpr double earliest = std::numeric_limits<int32_t>::min() + 1.0;
        constexpr double latest = std::numeric_limits<int32_t>::max() - 1.0;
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

bool holdsNul(const PlistValue& value) {
    if (const auto* text = value.as<std::string>()) {
        return text->find('\0') != std::string::npos;
    }
    if (const auto* array = value.as<PlistArray>()) {
        return std::any_of(array->begin(), array->end(),
                           [](const PlistValue& item) { return holdsNul(item); });
    }
    if (const auto* dictionary = value.as<PlistDictionary>()) {
        return std::any_of(dictionary->begin(), dictionary->end(), [](const auto& entry) {
            return entry.first.find('\0') != std::string::npos || holdsNul(entry.second);
        });
    }
    return false;
}

std::optional<PlistValue> parsePropertyList(std::string_view bytes) {
    if (bytes.empty() || bytes.size() > std::numeric_limits<uint32_t>::max() ||
        !PropertyListScan::acceptable(bytes, plistMaxDepth)) {
        return std::nullopt;
    }
    plist_t root = nullptr;
    plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
    const PlistHandle handle(root);
    std::optional<PlistValue> value;
    if (root == nullptr || !fromNode(root, 0, value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<PlistDictionary> propertyListDictionary(std::string_view bytes) {
    auto value = parsePropertyList(bytes);
    if (!value) {
        return std::nullopt;
    }
    if (auto* dictionary = std::get_if<PlistDictionary>(&value->value)) {
        return std::move(*dictionary);
    }
    return std::nullopt;
}

std::optional<PlistDictionary> readPropertyListFile(const std::string& path) {
    const auto bytes = readWholeFile(path);
    if (!bytes) {
        return std::nullopt;
    }
    return propertyListDictionary(*bytes);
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
