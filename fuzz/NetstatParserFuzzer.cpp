#include "core/parsers/NetstatParser.h"
#include "fuzz/FuzzCheck.h"

using namespace quellin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto output = fuzz::text(data, size);
    const auto ports = NetstatParser::listeningPorts(output);
    for (const int port : ports) {
        FUZZ_CHECK(port >= 0 && port <= 65535);
    }
    // A listening line needs at least six columns, "LISTEN" among them.
    FUZZ_CHECK(ports.empty() || output.find("LISTEN") != std::string_view::npos);
    return 0;
}
