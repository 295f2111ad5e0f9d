/*
 * Gives one text to four port and boot-option readers and checks that the ports they return lie in
 * 1 to 65535; 0 is not a port here.
 */
#include "core/parsers/DropbearOptionsParser.h"
#include "core/parsers/KernelCommandLine.h"
#include "core/parsers/ProcNetTcpParser.h"
#include "core/parsers/SshdConfigParser.h"
#include "fuzz/FuzzCheck.h"

using namespace quellin;

// Ports from what the kernel lists and what the SSH servers are told.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = fuzz::text(data, size);
    const auto listening = ProcNetTcpParser::listeningPorts(text);
    for (const int port : listening) {
        FUZZ_CHECK(port > 0 && port <= 65535);
    }
    // 0A is the kernel's hexadecimal code for the listening state.
    FUZZ_CHECK(listening.empty() || text.find("0A") != std::string_view::npos);
    if (const auto port = DropbearOptionsParser::port(text)) {
        FUZZ_CHECK(*port > 0 && *port <= 65535);
    }
    for (const int port : SshdConfigParser::ports(text)) {
        FUZZ_CHECK(port > 0 && port <= 65535);
    }
    // Strictly shorter, as the key takes space too: in "ip=dhcp" the value has 4 of 7 characters.
    if (const auto ip = KernelCommandLine::value(text, "ip")) {
        FUZZ_CHECK(ip->size() < text.size());
    }
    return 0;
}
