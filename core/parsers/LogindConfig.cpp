/*
 * Reads logind settings in two steps that a caller combines: dropInOrder decides which drop-in
 * files count and in which order, and apply lays the text of one file over a shared Settings
 * object. Because apply overwrites only with values it can validate, calling it once per file in
 * that order leaves the last valid assignment standing. Action words are checked against fixed
 * tables, and durations go through a small time span reader that adds up number and unit pairs.
 */
#include "core/parsers/LogindConfig.h"

#include "core/base/Numbers.h"
#include "core/parsers/IniParser.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <limits>
#include <map>

namespace quellin::LogindConfig {

namespace {

// The size must match the number of words: a spare slot would hold an empty string and make an
// empty value pass as an action.
constexpr std::array<std::string_view, 11> actions{
    "ignore",    "poweroff",     "reboot",
    "halt",      "kexec",        "suspend",
    "hibernate", "hybrid-sleep", "suspend-then-hibernate",
    "lock",      "factory-reset"};

// Reboot and kexec are left out because the machine comes back by itself, and lock because it
// keeps running.
constexpr std::array<std::string_view, 6> sleepingActions{
    "suspend", "hibernate", "hybrid-sleep", "suspend-then-hibernate", "poweroff", "halt"};

// Seconds per unit, longest names first where one is the start of another.
struct Unit {
    std::string_view name;
    double seconds;
};
// Names are case-sensitive: "m" is a minute, "M" a month. The size must equal the number of
// entries, since a spare slot would have an empty name that matches at the end of the text and
// turns a bare "90" into 0 seconds.
constexpr std::array<Unit, 29> units{{
    {"seconds", 1},     {"second", 1},    {"sec", 1},         {"s", 1},
    {"minutes", 60},    {"minute", 60},   {"min", 60},        {"months", 2629800},
    {"month", 2629800}, {"msec", 0.001},  {"ms", 0.001},      {"m", 60},
    {"M", 2629800},     {"hours", 3600},  {"hour", 3600},     {"hr", 3600},
    {"h", 3600},        {"days", 86400},  {"day", 86400},     {"d", 86400},
    {"weeks", 604800},  {"week", 604800}, {"w", 604800},      {"years", 31557600},
    {"year", 31557600}, {"y", 31557600},  {"usec", 0.000001}, {"us", 0.000001},
    {"µs", 0.000001},
}};

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// The unit at the start of `text`: the longest name that is followed by a non-letter.
std::optional<Unit> unitAt(std::string_view text) {
    std::optional<Unit> best;
    for (const auto& unit : units) {
        if (!text.starts_with(unit.name)) {
            continue;
        }
        const auto rest = text.substr(unit.name.size());
        // In "1h30min" the "h" is accepted because a digit follows, while "m" is refused at the
        // start of "min". The cast matters because isalpha is undefined for negative char values,
        // which non-ASCII bytes can be.
        const bool wordEnds = rest.empty() || !std::isalpha(static_cast<unsigned char>(rest[0]));
        if (wordEnds && (!best || unit.name.size() > best->name.size())) {
            best = unit;
        }
    }
    return best;
}

} // namespace

bool isAction(std::string_view word) {
    return std::find(actions.begin(), actions.end(), word) != actions.end();
}

bool actionSleeps(std::string_view action) {
    return std::find(sleepingActions.begin(), sleepingActions.end(), action) !=
           sleepingActions.end();
}

// Each pass of the main loop takes one number and its optional unit and adds them to the total:
// "1h 30min" is 3600 + 1800 = 5400. At least one character goes each time, so the loop ends.
std::optional<double> timeSpanSeconds(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    // Accepted only as the whole text; "1h infinity" fails further down, as no unit has that name.
    if (text == "infinity") {
        return std::numeric_limits<double>::infinity();
    }
    if (text.empty()) {
        return std::nullopt;
    }
    double total = 0;
    while (!text.empty()) {
        // A number: digits with at most one point, never a sign.
        std::size_t length = 0;
        bool point = false;
        while (length < text.size() && (std::isdigit(static_cast<unsigned char>(text[length])) ||
                                        (text[length] == '.' && !point))) {
            point = point || text[length] == '.';
            ++length;
        }
        if (length == 0 || text.substr(0, length) == ".") {
            return std::nullopt;
        }
        const auto number = decimalNumber(text.substr(0, length));
        if (!number) {
            return std::nullopt;
        }
        text.remove_prefix(length);
        while (!text.empty() && isBlank(text.front())) {
            text.remove_prefix(1);
        }
        double perUnit = 1; // a bare number is seconds
        if (const auto unit = unitAt(text)) {
            perUnit = unit->seconds;
            // With no unit, only the end of the text or another number may follow: "1h 30" is
            // 3630, but "30x" and "1.5.2" are refused.
            text.remove_prefix(unit->name.size());
        } else if (!text.empty() && !std::isdigit(static_cast<unsigned char>(text.front()))) {
            return std::nullopt;
        }
        total += *number * perUnit;
        while (!text.empty() && isBlank(text.front())) {
            text.remove_prefix(1);
        }
    }
    // A sum that overflows is refused, so an infinite result can only come from the word itself.
    return std::isfinite(total) ? std::optional<double>(total) : std::nullopt;
}

void apply(Settings& settings, std::string_view text) {
    for (const auto& entry : IniParser::read(text)) {
        if (entry.section != "Login") {
            continue;
        }
        // An invalid word leaves the field alone, so a value from an earlier line or file
        // survives.
        const auto action = [&](std::optional<std::string>& field) {
            if (isAction(entry.value)) {
                field = entry.value;
            }
        };
        if (entry.key == "IdleAction") {
            action(settings.idleAction);
        } else if (entry.key == "IdleActionSec") {
            if (const auto seconds = timeSpanSeconds(entry.value)) {
                settings.idleActionSeconds = seconds;
            }
        } else if (entry.key == "HandleLidSwitch") {
            action(settings.handleLidSwitch);
        } else if (entry.key == "HandleLidSwitchExternalPower") {
            action(settings.handleLidSwitchExternalPower);
        }
    }
}

// The map does both jobs: its keys sort the names, and the first folder to bring a name keeps it.
// With 10-a.conf in /etc and /usr/lib, and 20-b.conf only in /usr/lib, the result is
// /etc/10-a.conf, then /usr/lib/20-b.conf; the folder's rank does not affect the order.
std::vector<std::string> dropInOrder(const std::vector<Folder>& folders) {
    std::map<std::string, std::string> byName; // name → path, from the highest folder
    for (const auto& [folder, names] : folders) {
        for (const auto& name : names) {
            // The length check refuses a file called just ".conf".
            if (name.size() > 5 && name.ends_with(".conf") && !byName.contains(name)) {
                byName.emplace(name, folder + "/" + name);
            }
        }
    }
    std::vector<std::string> paths;
    paths.reserve(byName.size());
    for (const auto& [name, path] : byName) {
        paths.push_back(path);
    }
    return paths;
}

} // namespace quellin::LogindConfig
