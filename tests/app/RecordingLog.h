#pragma once

// A log that keeps every line, for tests that check what the application wrote.

#include "app/shell/Log.h"

#include <string>
#include <vector>

namespace quellin::testing {

class RecordingLog final : public Log {
  public:
    struct Line {
        std::string category;
        Severity severity = Severity::info;
        std::string text;
        bool operator==(const Line&) const = default;
    };

    std::vector<Line> lines;

    void write(std::string_view category, Severity severity, const std::string& line) override {
        lines.push_back({std::string(category), severity, line});
    }

    /// Whether a line with exactly `text` was written.
    bool contains(const std::string& text) const {
        for (const auto& line : lines) {
            if (line.text == text) {
                return true;
            }
        }
        return false;
    }
};

} // namespace quellin::testing
