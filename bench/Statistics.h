#pragma once

// Medians and quartiles of repeated measurements, as the benchmarks report them.

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

namespace quellin::bench {

/// The middle value (the mean of the two middle ones for an even count); 0 for none.
inline double median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const auto middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

/// The value below which `share` of the values lie (nearest rank); 0 for none.
inline double quantile(std::vector<double> values, double share) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const auto rank =
        static_cast<std::size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
    return values[rank];
}

/// Median, quartiles and count, as JSON.
inline nlohmann::json spread(const std::vector<double>& values) {
    return {{"median", median(values)},
            {"quartiles", {quantile(values, 0.25), quantile(values, 0.75)}},
            {"count", values.size()}};
}

} // namespace quellin::bench
