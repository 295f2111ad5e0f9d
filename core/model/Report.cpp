/*
 * Gives levels, groups and check ids their text names, sums up a report and moves it through JSON.
 * The writers store enums by rawValue and the readers go through the parse functions, so both
 * directions must agree on every name. The overall level is not stored; it is worked out from the
 * results through count each time it is asked for.
 */
#include "core/model/Report.h"

#include "core/base/EnumText.h"
#include "core/base/JsonCoding.h"

#include <algorithm>

namespace quellin {

// These names are part of the JSON format and also appear in the menu's plain text, so renaming
// one affects data already written under the old name.
std::string_view rawValue(Level level) {
    switch (level) {
    case Level::ok:
        return "ok";
    case Level::info:
        return "info";
    case Level::warn:
        return "warn";
    case Level::fail:
        return "fail";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast. Because the
    // switch has no default label, compilers that check enum switches can point out a missing
    // case.
    return "ok";
}

std::string_view rawValue(CheckGroup group) {
    switch (group) {
    case CheckGroup::now:
        return "now";
    case CheckGroup::restart:
        return "restart";
    case CheckGroup::away:
        return "away";
    }
    return "now";
}

std::string_view rawValue(CheckID id) {
    switch (id) {
    case CheckID::sleep:
        return "sleep";
    case CheckID::lid:
        return "lid";
    case CheckID::network:
        return "network";
    case CheckID::tailscale:
        return "tailscale";
    case CheckID::tailscaleKey:
        return "tailscaleKey";
    case CheckID::door:
        return "door";
    case CheckID::powerRestart:
        return "powerRestart";
    case CheckID::rebootLogin:
        return "rebootLogin";
    case CheckID::keyDeposit:
        return "keyDeposit";
    case CheckID::backupRunning:
        return "backupRunning";
    case CheckID::osUpdate:
        return "osUpdate";
    case CheckID::updateWaiting:
        return "updateWaiting";
    case CheckID::disk:
        return "disk";
    }
    return "sleep";
}

std::optional<Level> parseLevel(std::string_view raw) {
    // The candidates are listed by hand here, so a new level must be added to this array as well
    // as to the switch in rawValue.
    return enumFromText(raw, std::array{Level::ok, Level::info, Level::warn, Level::fail});
}

std::optional<CheckGroup> parseCheckGroup(std::string_view raw) {
    return enumFromText(raw, allCheckGroups);
}

std::optional<CheckID> parseCheckID(std::string_view raw) {
    return enumFromText(raw, allCheckIDs);
}

// The grouping does not follow declaration order: tailscaleKey is declared between tailscale and
// door, which belong to now, but it belongs to away.
CheckGroup groupOf(CheckID id) {
    switch (id) {
    case CheckID::sleep:
    case CheckID::lid:
    case CheckID::network:
    case CheckID::tailscale:
    case CheckID::door:
        return CheckGroup::now;
    case CheckID::powerRestart:
    case CheckID::rebootLogin:
    case CheckID::keyDeposit:
    case CheckID::backupRunning:
    case CheckID::osUpdate:
    case CheckID::updateWaiting:
        return CheckGroup::restart;
    case CheckID::tailscaleKey:
    case CheckID::disk:
        return CheckGroup::away;
    }
    return CheckGroup::now;
}

std::vector<CheckResult> Report::resultsIn(CheckGroup group) const {
    std::vector<CheckResult> inGroup;
    // Filters on the group stored in the result, not on groupOf, so a result read from JSON
    // appears where its own field puts it. The matches are copied in report order.
    std::copy_if(results.begin(), results.end(), std::back_inserter(inGroup),
                 [group](const CheckResult& result) { return result.group == group; });
    return inGroup;
}

int Report::count(Level level, const CheckIDSet& ignoring) const {
    // Accepted ids matter only when counting warnings. With warnings for disk and lid, a failure
    // for network, and disk and network in the set, the warn count is 1 and the fail count is
    // still 1.
    const bool applyAccepted = level == Level::warn && !ignoring.empty();
    return static_cast<int>(
        std::count_if(results.begin(), results.end(), [&](const CheckResult& r) {
            return r.level == level && !(applyAccepted && ignoring.contains(r.id));
        }));
}

Level Report::overall(const CheckIDSet& ignoring) const {
    // Failures are tested first and without the accepted set, so accepting an id can never hide
    // one. Results at info match neither test and leave the level at ok.
    if (count(Level::fail) > 0) {
        return Level::fail;
    }
    if (count(Level::warn, ignoring) > 0) {
        return Level::warn;
    }
    return Level::ok;
}

void to_json(nlohmann::json& json, const CheckStep& step) {
    json = nlohmann::json::object();
    json["title"] = step.title;
    json["done"] = step.done;
    json["detail"] = step.detail;
    coding::putOptional(json, "fix", step.fix);
    coding::putOptional(json, "settingsURL", step.settingsURL);
}

void from_json(const nlohmann::json& json, CheckStep& step) {
    step.title = coding::required<std::string>(json, "title");
    step.done = coding::required<bool>(json, "done");
    step.detail = coding::required<std::string>(json, "detail");
    step.fix = coding::optional<std::string>(json, "fix");
    step.settingsURL = coding::optional<std::string>(json, "settingsURL");
}

void to_json(nlohmann::json& json, const CheckResult& result) {
    json = nlohmann::json::object();
    json["id"] = rawValue(result.id);
    json["group"] = rawValue(result.group);
    json["level"] = rawValue(result.level);
    json["title"] = result.title;
    json["detail"] = result.detail;
    coding::putOptional(json, "fix", result.fix);
    coding::putOptional(json, "settingsURL", result.settingsURL);
    // The JSON library converts each element with the CheckStep overload above, which it finds
    // through the namespace of the type. No steps gives an empty array, so the key is there for
    // the reader, which requires it.
    json["steps"] = result.steps;
}

void from_json(const nlohmann::json& json, CheckResult& result) {
    // Id and group are read independently; nothing here compares the group with groupOf.
    result.id = coding::requiredEnum(json, "id", parseCheckID);
    result.group = coding::requiredEnum(json, "group", parseCheckGroup);
    result.level = coding::requiredEnum(json, "level", parseLevel);
    result.title = coding::required<std::string>(json, "title");
    result.detail = coding::required<std::string>(json, "detail");
    result.fix = coding::optional<std::string>(json, "fix");
    result.settingsURL = coding::optional<std::string>(json, "settingsURL");
    result.steps = coding::required<std::vector<CheckStep>>(json, "steps");
}

void to_json(nlohmann::json& json, const Report& report) {
    json = nlohmann::json::object();
    json["checkedAt"] = rfc3339(report.checkedAt);
    json["results"] = report.results;
}

void from_json(const nlohmann::json& json, Report& report) {
    report.checkedAt = coding::requiredTime(json, "checkedAt");
    report.results = coding::required<std::vector<CheckResult>>(json, "results");
}

} // namespace quellin
