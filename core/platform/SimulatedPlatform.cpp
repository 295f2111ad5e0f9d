/*
 * Turns platform.json text into the answers of a simulated computer. The text is parsed once, and
 * then one helper for each kind of answer picks its key out of the top-level object. Types are
 * checked before a value is read, so a mistyped key costs only its own answer and the rest still
 * stand. The helpers share no state and copy what they keep, so the result outlives the parsed
 * document.
 */
#include "core/platform/SimulatedPlatform.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace quellin {

namespace {

// The pointer leads into `object` itself, so it must not outlive the parsed document. Because
// anything but an object gives null, callers may pass a list entry of any type without checking it
// first.
const nlohmann::json* member(const nlohmann::json& object, const char* key) {
    if (!object.is_object()) {
        return nullptr;
    }
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

std::optional<std::string> stringMember(const nlohmann::json& object, const char* key) {
    const auto* value = member(object, key);
    if (value == nullptr || !value->is_string()) {
        return std::nullopt;
    }
    return value->get<std::string>();
}

std::optional<std::int64_t> integerValue(const nlohmann::json& value) {
    // Unsigned first: nlohmann counts unsigned numbers as integers too.
    if (value.is_number_unsigned()) {
        const auto unsignedValue = value.get<std::uint64_t>();
        // 9223372036854775807 still fits; one more would change its value in the cast, so it
        // counts as no integer at all.
        if (unsignedValue <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return static_cast<std::int64_t>(unsignedValue);
        }
        return std::nullopt;
    }
    if (value.is_number_integer()) {
        return value.get<std::int64_t>();
    }
    // Numbers written with a fraction end here, even whole ones: 1.0 is a floating-point value to
    // the parser and gives nothing.
    return std::nullopt;
}

std::optional<std::int64_t> integerMember(const nlohmann::json& object, const char* key) {
    const auto* value = member(object, key);
    return value != nullptr ? integerValue(*value) : std::nullopt;
}

std::optional<NetworkPath> networkPathOf(const nlohmann::json& platform) {
    const auto* path = member(platform, "networkPath");
    if (path == nullptr || !path->is_object()) {
        return std::nullopt;
    }
    NetworkPath result;
    // Without a usable "satisfied" the path is still returned, with the default of false.
    if (const auto* satisfied = member(*path, "satisfied");
        satisfied != nullptr && satisfied->is_boolean()) {
        result.satisfied = satisfied->get<bool>();
    }
    if (const auto* interfaces = member(*path, "interfaces");
        interfaces != nullptr && interfaces->is_array()) {
        for (const auto& interface : *interfaces) {
            const auto name = stringMember(interface, "name");
            const auto type = stringMember(interface, "type");
            // Only the name is required. An entry with an unknown type is kept as `other`.
            if (!name) {
                continue;
            }
            result.interfaces.push_back(
                {*name, parseInterfaceType(type.value_or("")).value_or(InterfaceType::other)});
        }
    }
    return result;
}

std::optional<std::vector<InterfaceAddress>> interfacesOf(const nlohmann::json& platform) {
    const auto* interfaces = member(platform, "interfaces");
    // An empty array passes this test and gives an empty list, which differs from nothing: the
    // platform answered, but had no addresses.
    if (interfaces == nullptr || !interfaces->is_array()) {
        return std::nullopt;
    }
    std::vector<InterfaceAddress> addresses;
    for (const auto& interface : *interfaces) {
        auto name = stringMember(interface, "name");
        auto address = stringMember(interface, "address");
        if (!name || !address) {
            continue;
        }
        addresses.push_back(
            {std::move(*name), std::move(*address), stringMember(interface, "netmask")});
    }
    return addresses;
}

std::map<std::string, std::int64_t, std::less<>> sysctlOf(const nlohmann::json& platform) {
    std::map<std::string, std::int64_t, std::less<>> values;
    const auto* sysctl = member(platform, "sysctl");
    if (sysctl == nullptr || !sysctl->is_object()) {
        return values;
    }
    for (const auto& [name, value] : sysctl->items()) {
        // A value that is no 64-bit integer drops only its own name; the others are kept.
        if (const auto integer = integerValue(value)) {
            values.emplace(name, *integer);
        }
    }
    return values;
}

std::optional<BootTime> bootTimeOf(const nlohmann::json& platform) {
    const auto* value = member(platform, "bootTime");
    if (value == nullptr || !value->is_number()) {
        return std::nullopt;
    }
    const double seconds = value->get<double>();
    // The bound keeps the conversion to a 64-bit integer below within range, where a larger double
    // would be undefined behaviour.
    if (!std::isfinite(seconds) || std::abs(seconds) > 1e15) {
        return std::nullopt;
    }
    // Rounding down rather than towards zero keeps the fraction from going negative: -1.25 becomes
    // -2 seconds and 750000 microseconds.
    const double whole = std::floor(seconds);
    // The rounding can reach a full million: 4.9999999 leaves 999999.9, which rounds to 1000000
    // and so becomes 5 seconds and 0 microseconds.
    const auto microseconds = std::llround((seconds - whole) * 1e6);
    // A fraction that rounds up to a whole second belongs to the next second.
    if (microseconds == 1'000'000) {
        return BootTime{static_cast<std::int64_t>(whole) + 1, 0};
    }
    return BootTime{static_cast<std::int64_t>(whole), microseconds};
}

VolumeCapacity volumeOf(const nlohmann::json& platform) {
    const auto* volume = member(platform, "volume");
    if (volume == nullptr) {
        return {};
    }
    return VolumeCapacity{integerMember(*volume, "availableForImportantUsage"),
                          integerMember(*volume, "available")};
}

} // namespace

SimulatedPlatform readSimulatedPlatform(std::string_view json) {
    // With exceptions off, broken text gives a discarded value, which is not an object, so it
    // takes the same way out as a top-level array.
    const auto platform = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
    if (!platform.is_object()) {
        return {};
    }
    // The values are matched to the struct's fields by position. The first three share a type, so
    // swapping them would still compile.
    return SimulatedPlatform{
        stringMember(platform, "userName"),
        stringMember(platform, "computerName"),
        stringMember(platform, "home"),
        networkPathOf(platform),
        interfacesOf(platform),
        sysctlOf(platform),
        bootTimeOf(platform),
        volumeOf(platform),
    };
}

} // namespace quellin
