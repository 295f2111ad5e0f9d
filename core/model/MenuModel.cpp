/*
 * Flattens a report into a list of menu rows and can print such a list as text. The rows follow
 * the group order, and whether a check counts as accepted is decided while they are built and
 * stored in the row. The text output relies on that stored flag and does not need the accepted set
 * again.
 */
#include "core/model/MenuModel.h"

#include "core/base/TextLines.h"
#include "core/model/Text.h"

namespace quellin::MenuModel {

std::vector<MenuRow> rows(const Report& report, const CheckIDSet& accepted, Lang lang) {
    // Level and warning count use the same accepted set, so sentence and level agree. With two
    // warnings, one of them accepted, the level is warn and the count 1; with both accepted and no
    // failure, the level is ok.
    const Level overall = report.overall(accepted);
    std::vector<MenuRow> out{
        MenuRow::verdict(Text::verdict(overall, report.count(Level::warn, accepted),
                                       report.count(Level::fail), lang),
                         overall)};
    for (const auto group : allCheckGroups) {
        const auto results = report.resultsIn(group);
        if (results.empty()) {
            continue;
        }
        out.push_back(MenuRow::separator());
        out.push_back(MenuRow::header(Text::groupTitle(group, lang)));
        for (const auto& result : results) {
            // Only a warning can be accepted; a failure stays a failure whatever was stored.
            const bool isAccepted = result.level == Level::warn && accepted.contains(result.id);
            out.push_back(MenuRow::check(result, isAccepted));
            for (const auto& step : result.steps) {
                out.push_back(MenuRow::step(step));
            }
        }
    }
    return out;
}

std::string title(const CheckResult& result, bool accepted, Lang lang) {
    if (!accepted) {
        return result.title;
    }
    return result.title + pick(lang, "（承知済み）", " (accepted)");
}

namespace {

// Merges the call operators of several lambdas into one object, so std::visit picks the handler by
// the row's type. A new row type without a handler does not compile.
template <typename... Handlers> struct Overloaded : Handlers... { using Handlers::operator()...; };
// Spelled out for compilers without deduction for aggregates (clang before 17).
template <typename... Handlers> Overloaded(Handlers...) -> Overloaded<Handlers...>;

std::string line(const MenuRow& row, Lang lang) {
    return std::visit(
        Overloaded{
            [](const MenuRow::Verdict& verdict) {
                return "[" + std::string(rawValue(verdict.level)) + "] " + verdict.text;
            },
            [](const MenuRow::Header& header) { return "-- " + header.title + " --"; },
            [lang](const MenuRow::Check& check) {
                if (check.accepted) {
                    // The accepted mark takes the place of the warning mark, and title adds the
                    // suffix.
                    return "➖ " + title(check.result, true, lang);
                }
                return Text::mark(check.result.level) + " " + check.result.title;
            },
            [](const MenuRow::Step& step) {
                return "    " + Text::stepMark(step.step) + " " + step.step.title;
            },
            [](const MenuRow::Separator&) { return std::string(); },
        },
        row.value);
}

} // namespace

std::string describe(const std::vector<MenuRow>& rows, Lang lang) {
    std::vector<std::string> texts;
    texts.reserve(rows.size());
    for (const auto& row : rows) {
        // A separator gives an empty string, which shows as a blank line.
        texts.push_back(line(row, lang));
    }
    return joined(texts, "\n");
}

} // namespace quellin::MenuModel
