#pragma once

// Shared by the restart-check tests: a fixed clock, a scoped time zone and a field-by-field
// comparison of results, so a failure names the field and shows the text.

#include "core/base/Time.h"
#include "core/model/Report.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace quellin::testing {

// Sets TZ for the scope of a test, so shown dates do not depend on where the test runs.
class ScopedTimeZone {
  public:
    explicit ScopedTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) {
            m_previous = old;
        }
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone() {
        if (m_previous) {
            setenv("TZ", m_previous->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

  private:
    std::optional<std::string> m_previous;
};

// 2026-03-04T10:00:00Z
inline const Time now = timeFromUnixSeconds(1'772'618'400);

inline CheckResult expected(CheckID id, Level level, std::string title, std::string detail,
                            std::optional<std::string> fix = std::nullopt,
                            std::optional<std::string> settingsURL = std::nullopt,
                            std::vector<CheckStep> steps = {}) {
    return CheckResult{
        id,          groupOf(id),     level, std::move(title), std::move(detail), std::move(fix),
        settingsURL, std::move(steps)};
}

inline void expectSameResult(const CheckResult& actual, const CheckResult& wanted) {
    EXPECT_EQ(rawValue(actual.id), rawValue(wanted.id));
    EXPECT_EQ(rawValue(actual.group), rawValue(CheckGroup::restart));
    EXPECT_EQ(rawValue(actual.level), rawValue(wanted.level));
    EXPECT_EQ(actual.title, wanted.title);
    EXPECT_EQ(actual.detail, wanted.detail);
    EXPECT_EQ(actual.fix, wanted.fix);
    EXPECT_EQ(actual.settingsURL, wanted.settingsURL);
    EXPECT_EQ(actual.steps.size(), wanted.steps.size());
    EXPECT_TRUE(actual == wanted);
}

inline void expectSameResult(const std::optional<CheckResult>& actual,
                             const std::optional<CheckResult>& wanted) {
    ASSERT_EQ(actual.has_value(), wanted.has_value());
    if (wanted) {
        expectSameResult(*actual, *wanted);
    }
}

} // namespace quellin::testing
