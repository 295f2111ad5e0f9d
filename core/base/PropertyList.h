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

/// How deeply values may nest: the top level is at depth 0, and a list whose values lie deeper
/// than this is refused.
inline constexpr int plistMaxDepth = 64;

/// Parses an XML or binary property list. Anything unreadable gives nothing, and so does a
/// list with a NUL character in a key or text (possible only in the binary form), one nested
/// deeper than `plistMaxDepth` (refused before it is parsed) and a binary one whose objects
/// refer to themselves or, shared, stand for more values than it has bytes. A date outside what the
/// format holds (NaN, or beyond 1932-12-13T20:45:52Z–2069-01-19T03:14:07Z) is left out of its
/// dictionary or list, as if it were not there.
std::optional<PlistValue> parsePropertyList(std::string_view bytes);

/// `parsePropertyList` of a list whose top level is a dictionary; anything else gives nothing.
std::optional<PlistDictionary> propertyListDictionary(std::string_view bytes);

/// Reads a property-list file whose top level is a dictionary. A missing, unreadable or
/// non-dictionary file gives nothing.
std::optional<PlistDictionary> readPropertyListFile(const std::string& path);

/// Whether some key or text in `value` holds a NUL character, which no property list keeps.
bool holdsNul(const PlistValue& value);

/// The dictionary as an XML property list. Dates hold whole seconds from 1932-12-13T20:45:53Z
/// to 2069-01-19T03:14:06Z; one outside is written as the nearer of those.
std::string xmlPropertyList(const PlistDictionary& dictionary);

} // namespace quellin
