#pragma once

// Readable failure messages for check results, and the expected results the evaluator's
// tests compare against.

#include "core/model/Report.h"

#include <optional>
#include <ostream>
#include <string>

namespace quellin {

inline void PrintTo(const CheckResult& result, std::ostream* out) {
    *out << "{" << rawValue(result.id) << ", " << rawValue(result.group) << ", "
         << rawValue(result.level) << ",\n  title: \"" << result.title << "\"\n  detail: \""
         << result.detail << "\"\n  fix: " << (result.fix ? "\"" + *result.fix + "\"" : "none")
         << "\n  settingsURL: " << (result.settingsURL ? *result.settingsURL : "none")
         << "\n  steps: " << result.steps.size() << "}";
}

/// A result spelled out field by field, group included, so a test states every part of it.
inline CheckResult expectedResult(CheckID id, CheckGroup group, Level level, std::string title,
                                  std::string detail, std::optional<std::string> fix = std::nullopt,
                                  std::optional<std::string> settingsURL = std::nullopt) {
    return CheckResult{id,
                       group,
                       level,
                       std::move(title),
                       std::move(detail),
                       std::move(fix),
                       std::move(settingsURL),
                       {}};
}

} // namespace quellin
