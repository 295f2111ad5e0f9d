#pragma once

#include <string>
#include <string_view>

namespace quellin {

/// The application's log. Categories are "updates", "place", "notify" and "tailscale"; a
/// line is a finished message with its values filled in.
class Log {
  public:
    enum class Severity { info, error };

    virtual ~Log() = default;
    virtual void write(std::string_view category, Severity severity, const std::string& line) = 0;

    void info(std::string_view category, const std::string& line) {
        write(category, Severity::info, line);
    }
    void error(std::string_view category, const std::string& line) {
        write(category, Severity::error, line);
    }
};

} // namespace quellin
