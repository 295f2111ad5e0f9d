/*
 * Finds the device mounted at / in lsblk's JSON tree and the encrypted volume beneath it. A
 * recursive search keeps the path from the top device to the current one, and once it reaches / it
 * looks back along that path for the nearest "crypt" entry. The path holds pointers into the
 * parsed document, which therefore has to outlive the search.
 */
#include "core/parsers/LsblkParser.h"

#include <nlohmann/json.hpp>
#include <vector>

namespace quellin::LsblkParser {

namespace {

using nlohmann::json;

// lsblk nests at most a few levels; a deeper tree is not lsblk's.
constexpr std::size_t maxDepth = 64;

// The type check matters because lsblk writes null for absent values, and get would throw on
// those.
std::string textOf(const json& device, const char* key) {
    const auto found = device.find(key);
    return found != device.end() && found->is_string() ? found->get<std::string>() : std::string();
}

bool mountedAtRoot(const json& device) {
    if (const auto points = device.find("mountpoints");
        points != device.end() && points->is_array()) {
        for (const auto& point : *points) {
            if (point.is_string() && point.get<std::string>() == "/") {
                return true;
            }
        }
    }
    // Reached also when "mountpoints" exists but does not list /.
    return textOf(device, "mountpoint") == "/";
}

// Walks the tree depth first with the chain of devices above; fills `found` at "/".
bool find(const json& devices, std::vector<const json*>& chain, RootVolume& found) {
    // The depth limit bounds the recursion, so a deeply nested document cannot exhaust the stack.
    if (!devices.is_array() || chain.size() > maxDepth) {
        return false;
    }
    for (const auto& device : devices) {
        if (!device.is_object()) {
            continue;
        }
        chain.push_back(&device);
        if (mountedAtRoot(device)) {
            // The nearest encrypted volume on the way down to /.
            for (std::size_t i = chain.size(); i-- > 0;) {
                if (textOf(*chain[i], "type") == "crypt") {
                    found.cryptName = textOf(*chain[i], "name");
                    found.cryptDevice = i > 0 ? textOf(*chain[i - 1], "name") : std::string();
                    break;
                }
            }
            return true;
        }
        if (const auto children = device.find("children"); children != device.end()) {
            if (find(*children, chain, found)) {
                return true;
            }
        }
        // Must match the push above, or the next sibling would seem to lie below this device.
        chain.pop_back();
    }
    return false;
}

} // namespace

std::optional<RootVolume> rootVolume(std::string_view text) {
    // With exceptions off, malformed text gives a discarded value, which is not an object and so
    // fails the next check.
    const auto document = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!document.is_object()) {
        return std::nullopt;
    }
    const auto devices = document.find("blockdevices");
    if (devices == document.end()) {
        return std::nullopt;
    }
    std::vector<const json*> chain;
    RootVolume found;
    if (!find(*devices, chain, found)) {
        return std::nullopt;
    }
    return found;
}

} // namespace quellin::LsblkParser
