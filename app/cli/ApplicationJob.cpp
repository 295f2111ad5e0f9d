#include "app/cli/WindowJobs.h"
#include "core/base/Product.h"

namespace quellin::WindowJobs {

int runApplication(const JobContext& context) {
    context.err << Product::tool
                << ": the menu bar needs the menu-bar application, which this build does not "
                   "include; see --help for what it can do\n";
    return 1;
}

} // namespace quellin::WindowJobs
