// doravik-check, the launcher: runs the text jobs itself, without the GUI toolkit, and hands
// the application and the jobs that draw or show windows over to the window program.

#include "app/cli/CommandLineJobs.h"
#include "app/cli/JobProcess.h"
#include "app/cli/WindowProgram.h"
#include "core/entry/CommandLine.h"

#include <iostream>

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv, argv + argc);
    const auto self = quellin::JobProcess::ownPath(argc > 0 ? argv[0] : nullptr);
    const auto kind = quellin::kindOf(quellin::CommandLine::parse(arguments));
    if (std::holds_alternative<quellin::WindowJob>(kind)) {
        // First of all, so the window program finds the process as it was started.
        return quellin::WindowProgram::handOver(self, arguments, std::cerr);
    }
    return quellin::JobProcess::run(
        arguments, self, false, [&](const quellin::JobContext& context) {
            return quellin::runTextJob(std::get<quellin::TextJob>(kind), context);
        });
}
