#include "core/checks/Checks.h"

#include <utility>

namespace quellin::Checks {

CheckResult result(CheckID id, Level level, std::string title, std::string detail,
                   std::optional<std::string> fix, std::optional<std::string> settingsURL) {
    return CheckResult{id,
                       groupOf(id),
                       level,
                       std::move(title),
                       std::move(detail),
                       std::move(fix),
                       std::move(settingsURL),
                       {}};
}

} // namespace quellin::Checks
