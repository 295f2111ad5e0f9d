/*
 * Turns the gathered inputs into a flat list of menu items: first the rows of the report, or a
 * single line while there is none, then the commands and switches. Each report row is visited by
 * `RowItems`, which appends its item and, for checks and steps, stores the data the item's tag
 * points to. The caller has to keep those two lists together with the items, since a tag means
 * nothing without them. No state is kept between builds.
 */
#include "app/shell/MenuBuilder.h"

#include "core/alerts/ProblemAlert.h"
#include "core/alerts/TailscaleRecovery.h"
#include "core/base/Product.h"
#include "core/model/MenuModel.h"
#include "core/model/Text.h"
#include "core/restart/KeyDeposit.h"

namespace quellin::MenuBuilder {

namespace {

using Action = MenuItem::Action;

// A line that is read, not chosen: it is disabled and keeps the default `Action::none`.
MenuItem text(std::string title) {
    MenuItem item;
    item.kind = MenuItem::Kind::text;
    item.title = std::move(title);
    item.enabled = false;
    return item;
}

MenuItem separator() {
    MenuItem item;
    item.kind = MenuItem::Kind::separator;
    return item;
}

// Kind, enabled state and tag keep their defaults, so a caller that needs a tag sets it
// afterwards.
MenuItem command(std::string title, Action action, std::optional<char> key = std::nullopt) {
    MenuItem item;
    item.title = std::move(title);
    item.action = action;
    item.key = key;
    return item;
}

MenuItem toggle(std::string title, Action action, bool on) {
    auto item = command(std::move(title), action);
    // Setting this even to false is what marks the item as a switch; a plain command leaves it
    // empty.
    item.checked = on;
    return item;
}

// Acceptance is tested before the level, so an accepted warning gets the `accepted` picture
// instead of `warn`.
MenuItem::Image imageOf(const MenuRow::Check& row) {
    if (row.accepted) {
        return MenuItem::Image::accepted;
    }
    switch (row.result.level) {
    case Level::ok:
        return MenuItem::Image::ok;
    case Level::info:
        return MenuItem::Image::info;
    case Level::warn:
        return MenuItem::Image::warn;
    case Level::fail:
        return MenuItem::Image::fail;
    }
    return MenuItem::Image::none;
}

// One menu item per row of the report, remembering the checks and steps their tags name.
struct RowItems {
    // A reference, so the const operators below can still append to the menu; it has to outlive
    // the visit.
    BuiltMenu& menu;
    Lang lang;

    void operator()(const MenuRow::Verdict& verdict) const {
        auto item = text(verdict.text);
        item.emphasised = true;
        menu.items.push_back(std::move(item));
    }
    void operator()(const MenuRow::Header& header) const {
        auto item = text(header.title);
        // Built as text first to stay disabled, then given its own kind.
        item.kind = MenuItem::Kind::header;
        menu.items.push_back(std::move(item));
    }
    void operator()(const MenuRow::Check& check) const {
        auto item =
            command(MenuModel::title(check.result, check.accepted, lang), Action::showDetail);
        // The size before the append is the index the check is about to get: 0 for the first, 1
        // for the second. Taking it after `push_back` would point one too far.
        item.tag = static_cast<int>(menu.shownChecks.size());
        item.image = imageOf(check);
        menu.shownChecks.push_back(check.result);
        menu.items.push_back(std::move(item));
    }
    void operator()(const MenuRow::Step& step) const {
        auto item = command(step.step.title, Action::showStep);
        // Steps count in their own list, so after two checks the first step still gets tag 0; the
        // action tells which list a tag belongs to.
        item.tag = static_cast<int>(menu.shownSteps.size());
        item.image = step.step.done ? MenuItem::Image::stepDone : MenuItem::Image::stepToDo;
        item.indent = 1;
        menu.shownSteps.push_back(step.step);
        menu.items.push_back(std::move(item));
    }
    void operator()(const MenuRow::Separator&) const { menu.items.push_back(separator()); }
};

} // namespace

BuiltMenu build(const MenuInputs& inputs) {
    const Lang lang = inputs.lang;
    BuiltMenu menu;
    if (!inputs.report) {
        menu.items.push_back(text(Text::checking(lang)));
    } else {
        for (const auto& row : MenuModel::rows(*inputs.report, inputs.accepted, lang)) {
            std::visit(RowItems{menu, lang}, row.value);
        }
    }

    auto& items = menu.items;
    items.push_back(separator());
    items.push_back(command(Text::guideTitle(lang) + "…", Action::openGuide, 'g'));
    // An `unknown` availability shows both commands too; `notNeeded` or a missing report hides
    // them.
    if (inputs.report && inputs.safeRestart != SafeRestart::Availability::notNeeded) {
        items.push_back(command(SafeRestart::menuTitle(lang) + "…", Action::askSafeRestart));
        items.push_back(command(KeyDeposit::menuTitle(lang) + "…", Action::askKeyDeposit));
    }
    items.push_back(command(pick(lang, "いますぐ点検", "Check Now"), Action::refresh, 'r'));
    auto copy = command(pick(lang, "結果をコピー", "Copy Results"), Action::copyResults, 'c');
    // Without a report the command stays in its place but is disabled, matching `copyResults`,
    // which then does nothing.
    copy.enabled = inputs.report.has_value();
    items.push_back(std::move(copy));
    if (inputs.report) {
        items.push_back(text(pick(lang, "最後の点検 ", "Last checked ") + inputs.lastCheckedTime));
    }
    items.push_back(text(versionLine(inputs.os, lang)));
    items.push_back(separator());
    items.push_back(
        toggle(ProblemAlert::menuTitle(lang), Action::toggleNotifications, inputs.notifyProblems));
    items.push_back(toggle(TailscaleRecovery::menuTitle(lang), Action::toggleTailscaleRecovery,
                           inputs.restartTailscale));
    // Depends on the record alone, so the last recovery stays listed under its switch even when
    // that is off.
    if (inputs.lastRecovery) {
        auto last = text(TailscaleRecovery::lastLine(inputs.lastRecovery->action,
                                                     inputs.lastRecovery->at, lang));
        last.indent = 1;
        items.push_back(std::move(last));
    }
    items.push_back(toggle(pick(lang, "ログイン時に起動", "Launch at Login"),
                           Action::toggleLoginItem, inputs.launchAtLogin));
    // A `std::string`, so `+` can join it with the literals: the name comes first in Japanese and
    // last in English.
    const std::string product(Product::name);
    items.push_back(command(pick(lang, product + " を終了", "Quit " + product), Action::quit, 'q'));
    return menu;
}

} // namespace quellin::MenuBuilder
