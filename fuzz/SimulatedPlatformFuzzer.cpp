#include "core/platform/SimulatedPlatform.h"
#include "fuzz/FuzzCheck.h"

using namespace quellin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto platform = readSimulatedPlatform(fuzz::text(data, size));
    if (platform.bootTime) {
        // A time of day in whole seconds and the microseconds within that second.
        FUZZ_CHECK(platform.bootTime->microseconds >= 0 &&
                   platform.bootTime->microseconds < 1'000'000);
    }
    if (platform.networkPath) {
        for (const auto& interface : platform.networkPath->interfaces) {
            FUZZ_CHECK(parseInterfaceType(rawValue(interface.type)) == interface.type);
        }
    }
    return 0;
}
