/*
 * Checks the shell-assignment reader and the os-release reader built for the same kind of text.
 */
#include "core/base/ShellAssignments.h"
#include "core/platform/OSRelease.h"
#include "fuzz/FuzzCheck.h"

using namespace quellin;

// os-release, initramfs.conf and dropbear.conf are all read as shell assignments.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = fuzz::text(data, size);
    const auto assignments = readShellAssignments(text);
    for (const auto& [name, value] : assignments.values) {
        // A name has a value or is unknown, not both.
        FUZZ_CHECK(!name.empty() && !assignments.unknown.contains(name));
        FUZZ_CHECK(value.size() <= text.size());
    }
    const auto release = readOSRelease(text);
    // Must hold even for empty input, so both names need a fallback.
    FUZZ_CHECK(!release.name.empty() && !release.shownName().empty());
    return 0;
}
