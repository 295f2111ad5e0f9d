#pragma once

// Test helpers that change the process environment for one scope and restore it after.

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace quellin::testing {

/// Sets (or, with nullptr, unsets) one environment variable until the end of the scope.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) {
            m_previous = old;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedVariable() {
        if (m_previous) {
            setenv(m_name.c_str(), m_previous->c_str(), 1);
        } else {
            unsetenv(m_name.c_str());
        }
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    std::string m_name;
    std::optional<std::string> m_previous;
};

/// Sets TZ for the scope of a test and restores the previous zone afterwards.
class ScopedTimeZone {
  public:
    explicit ScopedTimeZone(const char* zone) : m_variable("TZ", zone) { tzset(); }

  private:
    // Members are destroyed in reverse order: the variable is restored first, then re-read.
    struct RereadZoneOnExit {
        ~RereadZoneOnExit() { tzset(); }
    } m_reread;
    ScopedVariable m_variable;
};

} // namespace quellin::testing
