#include "core/restart/TimeMachineGuard.h"
#include "fuzz/FuzzCheck.h"

using namespace quellin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto output = fuzz::text(data, size);
    const auto running = TimeMachineGuard::isRunning(output);
    const bool saysRunning = output.find("Running = 1") != std::string_view::npos;
    const bool saysIdle = output.find("Running = 0") != std::string_view::npos;
    // A running backup anywhere in the output wins: stopping one needlessly is harmless.
    FUZZ_CHECK(running.has_value() == (saysRunning || saysIdle));
    FUZZ_CHECK(!running || *running == saysRunning);
    return 0;
}
