#pragma once

#include "app/shell/Log.h"

namespace quellin {

/// The log through Qt's logging categories, named "com.doravik.check." and the category.
class LoggingCategoryLog : public Log {
  public:
    void write(std::string_view category, Severity severity, const std::string& line) override;
};

} // namespace quellin
