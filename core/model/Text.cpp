/*
 * Holds the wording shown to the user in both languages, formats dates and renders a whole report
 * as plain text. Most phrases are a direct choice by language, while the verdict also varies with
 * level and count. The renderer takes counts and grouped results from the report and has no
 * accepted set, so here accepted warnings still count and keep their warning mark.
 */
#include "core/model/Text.h"

#include "core/base/TextLines.h"

#include <ctime>
#include <vector>

namespace quellin::Text {

std::string mark(Level level) {
    switch (level) {
    case Level::ok:
        return "✅";
    case Level::info:
        return "ℹ️";
    case Level::warn:
        return "⚠️";
    case Level::fail:
        return "❌";
    }
    return "";
}

std::string stepMark(const CheckStep& step) {
    return step.done ? "✅" : "⬜️";
}

std::string groupTitle(CheckGroup group, Lang lang) {
    switch (group) {
    case CheckGroup::now:
        return pick(lang, "いま外から届くか", "Reachable right now?");
    case CheckGroup::restart:
        return pick(lang, "再起動のあと戻れるか", "Can you get back in after a restart?");
    case CheckGroup::away:
        return pick(lang, "そのほか、留守中に切れる原因", "Other things that could cut it off");
    }
    return "";
}

std::string fixLabel(Lang lang) {
    return pick(lang, "直し方", "What to do");
}

std::string guideTitle(Lang lang) {
    return pick(lang, "締め出されないための準備", "Getting Back In After a Restart");
}

std::string checking(Lang lang) {
    return pick(lang, "点検中…", "Checking…");
}

std::string alternativesTitle(Lang lang) {
    return pick(lang, "そろえられない場合の選択肢", "If you cannot or would rather not prepare");
}

std::string rehearsalTitle(Lang lang) {
    return pick(lang, "家にいるうちに試す", "Try it while you are at home");
}

std::string cardTitle(Lang lang) {
    return pick(lang, "締め出されたときの手順カード", "The card for when you are locked out");
}

namespace {

// Dates are shown in the process's own time zone with fixed ASCII digits, whatever the locale.
std::string formatLocal(Time time, const char* pattern) {
    // POSIX does not require localtime_r to read the time zone setting itself, so it is loaded
    // before the conversion.
    tzset();
    const std::time_t seconds =
        std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(time));
    std::tm local{};
    localtime_r(&seconds, &local);
    char buffer[32];
    // strftime returns 0 when the text does not fit, which gives an empty string here. The longer
    // pattern needs 16 characters for a four-digit year, so 32 is enough; check the size when
    // adding a pattern.
    const auto length = std::strftime(buffer, sizeof buffer, pattern, &local);
    return std::string(buffer, length);
}

} // namespace

std::string day(Time time) {
    return formatLocal(time, "%Y-%m-%d");
}

std::string dayAndTime(Time time) {
    return formatLocal(time, "%Y-%m-%d %H:%M");
}

// Only the count that belongs to the level is used, and the two must agree: warn with a count of 0
// would print "0 things".
std::string verdict(Level level, int warnings, int failures, Lang lang) {
    switch (level) {
    case Level::ok:
    case Level::info:
        return pick(lang, "問題は見つかりませんでした", "No problems found");
    case Level::warn:
        if (lang == Lang::ja) {
            return "いまは届きます。留守中に切れる恐れが" + std::to_string(warnings) + "件あります";
        }
        if (warnings == 1) {
            return "Reachable now. 1 thing could cut it off while you are away";
        }
        return "Reachable now. " + std::to_string(warnings) +
               " things could cut it off while you are away";
    case Level::fail:
        if (lang == Lang::ja) {
            return "このままでは外から届きません（" + std::to_string(failures) + "件）";
        }
        if (failures == 1) {
            return "Not reachable as it stands (1 problem)";
        }
        return "Not reachable as it stands (" + std::to_string(failures) + " problems)";
    }
    return "";
}

std::string render(const Report& report, Lang lang) {
    const int warnings = report.count(Level::warn);
    const int failures = report.count(Level::fail);
    std::vector<std::string> out{verdict(report.overall(), warnings, failures, lang)};
    const std::string indent = "   ";
    for (const auto group : allCheckGroups) {
        const auto results = report.resultsIn(group);
        if (results.empty()) {
            continue;
        }
        // Adds an empty line before each group heading.
        out.emplace_back();
        out.push_back("■ " + groupTitle(group, lang));
        for (const auto& result : results) {
            out.push_back(mark(result.level) + " " + result.title);
            // An ok result shows no detail, but a fix is printed at any level if there is one.
            if (result.level != Level::ok) {
                // The detail is split so that each of its lines gets the indent, not just the
                // first.
                for (const auto piece : lines(result.detail)) {
                    out.push_back(indent + std::string(piece));
                }
            }
            if (result.fix) {
                out.push_back(indent + fixLabel(lang) + ": " + *result.fix);
            }
            for (const auto& step : result.steps) {
                // A step's detail is not printed, only its title and fix. The fix goes two indents
                // deep, six spaces, to sit under its step.
                out.push_back(indent + stepMark(step) + " " + step.title);
                if (step.fix) {
                    out.push_back(indent + indent + fixLabel(lang) + ": " + *step.fix);
                }
            }
        }
    }
    return joined(out, "\n");
}

} // namespace quellin::Text
