#pragma once

#include "core/base/Time.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quellin {

struct PlistValue;
using PlistArray = std::vector<PlistValue>;
using PlistDictionary = std::map<std::string, PlistValue, std::less<>>;

/// Raw bytes of a <data> element.
struct PlistData {
    std::string bytes;
    bool operator==(const PlistData&) const = default;
};

/// One property-list value, as macOS writes them in XML or binary form.
struct PlistValue {
    std::variant<bool, std::int64_t, double, std::string, Time, PlistData, PlistArray,
                 PlistDictionary>
        value;

    template <typename T> const T* as() const { return std::get_if<T>(&value); }

    /// A number's truth value the way Foundation bridges it: booleans, integers and reals
    /// count (non-zero is true); anything else gives nothing.
    std::optional<bool> numberTruth() const;

    bool operator==(const PlistValue&) const = default;
};

/// Parses an XML or binary property list. Anything unreadable gives nothing, and so does a
/// list with a NUL character in a key or text (possible only in the binary form).
std::optional<PlistValue> parsePropertyList(std::string_view bytes);

/// Reads a property-list file whose top level is a dictionary. A missing, unreadable or
/// non-dictionary file gives nothing.
std::optional<PlistDictionary> readPropertyListFile(const std::string& path);

/// The dictionary as an XML property list. Dates hold whole seconds from 1932-12-13T20:45:52Z
/// to 2069-01-19T03:14:07Z; one outside is written as the nearer of those.
std::string xmlPropertyList(const PlistDictionary& dictionary);

} // namespace quellin
