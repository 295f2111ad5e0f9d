#include "core/checks/Checks.h"

#include "core/base/TextLines.h"

#include <chrono>
#include <utility>

namespace quellin::Checks {

std::int64_t wholeDaysUntil(Time expiry, Time now) {
    // The difference is taken in unsigned ticks: it is positive and below 2^64 ticks for any
    // two representable times, so even absurd expiry dates neither overflow nor lose the
    // last second.
    const auto ticks = static_cast<std::uint64_t>(expiry.time_since_epoch().count()) -
                       static_cast<std::uint64_t>(now.time_since_epoch().count());
    const auto ticksPerDay = static_cast<std::uint64_t>(
        std::chrono::duration_cast<Time::duration>(std::chrono::days{1}).count());
    return static_cast<std::int64_t>(ticks / ticksPerDay);
}

std::string healthSuffix(const TailscaleState::Running& running) {
    return running.health.empty() ? std::string() : "\n" + joined(running.health, "\n");
}

std::string firstAndMore(const std::vector<std::string>& names, Lang lang) {
    if (names.empty()) {
        return {};
    }
    const auto more = names.size() - 1;
    if (more == 0) {
        return names.front();
    }
    return names.front() + pick(lang, " ほか" + std::to_string(more) + "件",
                                " and " + std::to_string(more) + " more");
}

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
