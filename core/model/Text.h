#pragma once

#include "core/base/Lang.h"
#include "core/base/Time.h"
#include "core/model/Report.h"

#include <string>

namespace quellin::Text {

/// "✅", "ℹ️", "⚠️" or "❌", the same in both languages.
std::string mark(Level level);
/// "✅" when the step is done, else "⬜️".
std::string stepMark(const CheckStep& step);
std::string groupTitle(CheckGroup group, Lang lang);
std::string fixLabel(Lang lang);
std::string guideTitle(Lang lang);
/// "Checking…": shown wherever no check has finished yet.
std::string checking(Lang lang);
std::string alternativesTitle(Lang lang);
std::string rehearsalTitle(Lang lang);
std::string cardTitle(Lang lang);

/// "yyyy-MM-dd" in the process's time zone.
std::string day(Time time);
/// "yyyy-MM-dd HH:mm" (24-hour clock) in the process's time zone.
std::string dayAndTime(Time time);

/// The one-line verdict for an overall level and its counts; no full stop.
std::string verdict(Level level, int warnings, int failures, Lang lang);

/// The whole report as the plain text "Copy Results" puts on the clipboard.
std::string render(const Report& report, Lang lang);

} // namespace quellin::Text
