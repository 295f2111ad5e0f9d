#include "app/cli/CommandLineJobs.h"
#include "core/base/Lang.h"
#include "core/entry/CommandLine.h"

#include <chrono>
#include <climits>
#include <iostream>
#include <unistd.h>

namespace {

std::string executablePath(const char* argument0) {
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length))
                      : std::string(argument0 ? argument0 : "");
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv, argv + argc);
    const quellin::JobContext context{std::cout,
                                      std::cerr,
                                      quellin::currentLang(),
                                      [] { return std::chrono::system_clock::now(); },
                                      executablePath(argc > 0 ? argv[0] : nullptr),
                                      arguments};
    const int status = quellin::runJob(quellin::CommandLine::parse(arguments), context);
    std::cout.flush();
    return status;
}
