#pragma once

#include "core/base/Lang.h"
#include "core/model/Report.h"

#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace quellin {

/// One row at the top of the status menu, independent of any menu toolkit.
struct MenuRow {
    /// The verdict sentence and the overall level it states.
    struct Verdict {
        std::string text;
        Level level = Level::ok;

        bool operator==(const Verdict&) const = default;
    };
    /// A group heading.
    struct Header {
        std::string title;

        bool operator==(const Header&) const = default;
    };
    /// One check; `accepted` is true when the owner accepted this warning.
    struct Check {
        CheckResult result;
        bool accepted = false;

        bool operator==(const Check&) const = default;
    };
    /// One preparation step of the check row above it.
    struct Step {
        CheckStep step;

        bool operator==(const Step&) const = default;
    };
    /// A divider.
    struct Separator {
        bool operator==(const Separator&) const = default;
    };

    std::variant<Verdict, Header, Check, Step, Separator> value;

    static MenuRow verdict(std::string text, Level level) {
        return {Verdict{std::move(text), level}};
    }
    static MenuRow header(std::string title) { return {Header{std::move(title)}}; }
    static MenuRow check(CheckResult result, bool accepted) {
        return {Check{std::move(result), accepted}};
    }
    static MenuRow step(CheckStep step) { return {Step{std::move(step)}}; }
    static MenuRow separator() { return {Separator{}}; }

    bool operator==(const MenuRow&) const = default;
};

/// What the top of the status menu shows for a report; keeps no state.
namespace MenuModel {

/// The verdict, then for each non-empty group in display order a separator, its heading,
/// and its checks in report order, each followed by its steps. A check is shown as
/// accepted only when it is a `warn` whose id is in `accepted`; accepted warnings do not
/// count towards the verdict.
std::vector<MenuRow> rows(const Report& report, const CheckIDSet& accepted, Lang lang);

/// The text of a check's menu item: its title, marked when the warning is accepted.
std::string title(const CheckResult& result, bool accepted, Lang lang);

/// The rows as plain text, one line per row, joined with line breaks (none after the
/// last). `lang` only selects the accepted mark; every other text comes from the rows.
std::string describe(const std::vector<MenuRow>& rows, Lang lang);

} // namespace MenuModel

} // namespace quellin
