// doravik-check-window, the window program: the menu-bar application and the jobs that draw
// or show windows, started by the launcher in its place (see app/cli/WindowProgram.h). It
// runs the text jobs too, so it is a whole doravik-check when started by itself.

#include "app/cli/CommandLineJobs.h"
#include "app/cli/JobProcess.h"
#include "app/cli/WindowProgram.h"
#include "app/window/WindowJobs.h"
#include "core/base/Product.h"
#include "core/entry/CommandLine.h"

#include <string>
#include <sys/prctl.h>

int main(int argc, char** argv) {
    // The owner knows the process by the command's name (ps, top, killall), as before the
    // launcher handed over.
    const std::string name(quellin::Product::tool);
    ::prctl(PR_SET_NAME, name.c_str());
    const std::vector<std::string> arguments(argv, argv + argc);
    const auto launcher = quellin::WindowProgram::launcherPath(
        argc > 0 ? argv[0] : nullptr, quellin::JobProcess::ownPath(nullptr));
    const auto kind = quellin::kindOf(quellin::CommandLine::parse(arguments));
    if (const auto* window = std::get_if<quellin::WindowJob>(&kind)) {
        return quellin::JobProcess::run(arguments, launcher, quellin::isInteractive(*window),
                                        [&](const quellin::JobContext& context) {
                                            return quellin::WindowJobs::run(*window, context);
                                        });
    }
    return quellin::JobProcess::run(
        arguments, launcher, false, [&](const quellin::JobContext& context) {
            return quellin::runTextJob(std::get<quellin::TextJob>(kind), context);
        });
}
