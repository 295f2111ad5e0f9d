#pragma once

#include "core/base/Time.h"

#include <array>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quellin {

/// A check's outcome, mildest first; the later of two levels is the worse.
enum class Level { ok, info, warn, fail };

/// The three groups checks are shown under, in display order.
enum class CheckGroup { now, restart, away };

/// The thirteen checks, in declaration order (not the order an evaluation lists them).
enum class CheckID {
    sleep,
    lid,
    network,
    tailscale,
    tailscaleKey,
    door,
    powerRestart,
    rebootLogin,
    keyDeposit,
    backupRunning,
    osUpdate,
    updateWaiting,
    disk,
};

inline constexpr std::array<CheckGroup, 3> allCheckGroups{CheckGroup::now, CheckGroup::restart,
                                                          CheckGroup::away};

inline constexpr std::array<CheckID, 13> allCheckIDs{
    CheckID::sleep,        CheckID::lid,           CheckID::network,      CheckID::tailscale,
    CheckID::tailscaleKey, CheckID::door,          CheckID::powerRestart, CheckID::rebootLogin,
    CheckID::keyDeposit,   CheckID::backupRunning, CheckID::osUpdate,     CheckID::updateWaiting,
    CheckID::disk,
};

std::string_view rawValue(Level level);
std::string_view rawValue(CheckGroup group);
std::string_view rawValue(CheckID id);
std::optional<Level> parseLevel(std::string_view raw);
std::optional<CheckGroup> parseCheckGroup(std::string_view raw);
std::optional<CheckID> parseCheckID(std::string_view raw);

/// The group a check is always shown under.
CheckGroup groupOf(CheckID id);

/// One preparation step shown under a check.
struct CheckStep {
    std::string title;
    bool done = false;
    std::string detail;
    std::optional<std::string> fix;
    std::optional<std::string> settingsURL;

    bool operator==(const CheckStep&) const = default;
};

/// One check's outcome.
struct CheckResult {
    CheckID id = CheckID::sleep;
    CheckGroup group = CheckGroup::now;
    Level level = Level::ok;
    std::string title;
    std::string detail;
    std::optional<std::string> fix;
    std::optional<std::string> settingsURL;
    std::vector<CheckStep> steps;

    bool operator==(const CheckResult&) const = default;
};

using CheckIDSet = std::set<CheckID>;

/// The outcome of one check run: results in evaluation order, at most one per check.
struct Report {
    Time checkedAt;
    std::vector<CheckResult> results;

    /// The results shown under `group`, in report order.
    std::vector<CheckResult> resultsIn(CheckGroup group) const;

    /// How many results have `level`. Only for `warn` are results whose id is in
    /// `ignoring` (the accepted warnings) left out.
    int count(Level level, const CheckIDSet& ignoring = {}) const;

    /// `fail` when anything fails, else `warn` when an unaccepted warning remains, else
    /// `ok`; never `info`.
    Level overall(const CheckIDSet& ignoring = {}) const;
};

void to_json(nlohmann::json& json, const CheckStep& step);
void from_json(const nlohmann::json& json, CheckStep& step);
void to_json(nlohmann::json& json, const CheckResult& result);
void from_json(const nlohmann::json& json, CheckResult& result);
void to_json(nlohmann::json& json, const Report& report);
void from_json(const nlohmann::json& json, Report& report);

} // namespace quellin
