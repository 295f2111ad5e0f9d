#include "core/base/Platform.h"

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

} // namespace quellin
