/*
 * Converts platforms to their texts and back; a new platform needs both a case in the switch and a
 * place in the parser's list.
 */
#include "core/base/Platform.h"

#include "core/base/EnumText.h"

namespace quellin {

std::string_view rawValue(Platform platform) {
    switch (platform) {
    case Platform::mac:
        return "mac";
    case Platform::linuxComputer:
        return "linux";
    }
    return "mac";
}

std::optional<Platform> parsePlatform(std::string_view raw) {
    return enumFromText(raw, std::array{Platform::mac, Platform::linuxComputer});
}

} // namespace quellin
