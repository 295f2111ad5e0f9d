#pragma once

// A log that keeps every line, for tests that check what the application wrote.

#include "app/shell/Clock.h"
#include "app/shell/Log.h"

#include <optional>
#include <string>
#include <vector>

namespace quellin::testing {

class RecordingLog final : public Log {
  public:
    struct Line {
        std::string category;
        Severity severity = Severity::info;
        std::string text;
        /// The clock's monotonic seconds when the line was written; nothing without a clock.
        std::optional<double> at;
    };

    RecordingLog() = default;
    /// A log that notes on `clock` when each line was written.
    explicit RecordingLog(const Clock& clock) : m_clock(&clock) {}

    void write(std::string_view category, Severity severity, const std::string& line) override {
        lines.push_back({std::string(category), severity, line,
                         m_clock ? std::optional(m_clock->monotonicSeconds()) : std::nullopt});
    }

    /// The lines' texts, in order.
    std::vector<std::string> texts() const {
        std::vector<std::string> all;
        for (const auto& line : lines) {
            all.push_back(line.text);
        }
        return all;
    }
    /// The lines as "category: text", in order.
    std::vector<std::string> categorised() const {
        std::vector<std::string> all;
        for (const auto& line : lines) {
            all.push_back(line.category + ": " + line.text);
        }
        return all;
    }

    std::vector<Line> lines;

  private:
    const Clock* m_clock = nullptr;
};

} // namespace quellin::testing
