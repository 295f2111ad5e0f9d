#include "core/base/TextLines.h"
#include "core/parsers/SSHAccessParser.h"
#include "fuzz/FuzzCheck.h"

#include <cstring>

using namespace quellin;

// The first four bytes are dseditgroup's exit status, the rest its output.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::int32_t status = 0;
    const std::size_t statusSize = size < sizeof status ? size : sizeof status;
    std::memcpy(&status, data, statusSize);
    const auto output = fuzz::text(data + statusSize, size - statusSize);

    const auto allows = SSHAccessParser::allowsUser(status, output);
    const auto answer = asciiLowercased(fullyTrimmed(output));
    if (answer.starts_with("yes")) {
        FUZZ_CHECK(allows == true);
    } else if (answer.starts_with("no")) {
        FUZZ_CHECK(allows == false);
    } else {
        // Only a missing access group (status 64 or "not found") lets a vague answer through.
        FUZZ_CHECK(allows != false);
        FUZZ_CHECK(allows.has_value() ==
                   (status == 64 || answer.find("not found") != std::string::npos));
    }
    return 0;
}
