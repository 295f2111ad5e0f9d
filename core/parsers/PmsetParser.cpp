/*
 * Splits pmset output into headed sections of name and value pairs, then answers questions from
 * them. Every query parses its text again through sections, so nothing is shared between calls.
 * The mains power query goes through acSettings to choose one section, whereas the battery and
 * SleepDisabled queries look over the whole set.
 */
#include "core/parsers/PmsetParser.h"

#include "core/base/Numbers.h"
#include "core/base/TextLines.h"

#include <limits>
#include <vector>

namespace quellin::PmsetParser {

Sections sections(std::string_view output) {
    Sections result;
    // Points into `result`; this stays valid while headings are added because std::map never moves
    // its elements.
    Settings* current = nullptr;
    for (auto line : lines(output)) {
        // pmset explains some values in parentheses ("sleep prevented by …"); only the
        // setting and its value before them count.
        line = whitespaceTrimmed(line.substr(0, line.find('(')));
        if (line.empty()) {
            continue;
        }
        if (line.back() == ':') {
            const auto name = line.substr(0, line.size() - 1);
            auto found = result.find(name);
            if (found == result.end()) {
                found = result.emplace(std::string(name), Settings{}).first;
            }
            current = &found->second;
            continue;
        }
        if (current == nullptr) {
            continue;
        }
        const auto words = tokens(line);
        if (words.size() < 2) {
            continue;
        }
        // The last word is the value and the rest form the name: "Sleep On Power Button 1" gives
        // "Sleep On Power Button" and "1". A later line with the same name in the section replaces
        // the value.
        std::string name(words.front());
        for (std::size_t i = 1; i + 1 < words.size(); ++i) {
            name += ' ';
            name += words[i];
        }
        (*current)[std::move(name)] = std::string(words.back());
    }
    return result;
}

std::optional<Settings> acSettings(std::string_view customOutput) {
    auto all = sections(customOutput);
    // Order is preference: "Currently in use" counts only when there is no "AC Power" section,
    // even an empty one.
    for (const std::string_view name : {"AC Power", "Currently in use"}) {
        if (const auto found = all.find(name); found != all.end()) {
            return std::move(found->second);
        }
    }
    return std::nullopt;
}

std::optional<MainsPower> mainsPower(std::string_view customOutput) {
    const auto settings = acSettings(customOutput);
    if (!settings || settings->empty()) {
        return std::nullopt;
    }
    // The views returned point into `settings`, so they must not outlive this function.
    const auto value = [&](std::string_view name) -> std::optional<std::string_view> {
        const auto found = settings->find(name);
        return found == settings->end() ? std::nullopt
                                        : std::optional<std::string_view>(found->second);
    };
    // Keeps missing apart from off: an absent key gives nothing, any value other than "1" gives
    // false.
    const auto isOne = [&](std::string_view name) -> std::optional<bool> {
        const auto found = value(name);
        return found ? std::optional<bool>(*found == "1") : std::nullopt;
    };
    MainsPower power;
    if (const auto sleep = value("sleep")) {
        constexpr std::int64_t largest = std::numeric_limits<int>::max();
        // The number is read at a wider type and checked before narrowing; one outside the range
        // leaves the field absent instead of wrapping round.
        if (const auto minutes = signedNumber(*sleep);
            minutes && *minutes >= -largest && *minutes <= largest) {
            power.sleepMinutes = static_cast<int>(*minutes);
        }
    }
    power.autoRestart = isOne("autorestart");
    power.startsWhenPowered = isOne("autorestartatconnect");
    return power;
}

bool hasBattery(std::string_view customOutput) {
    // The heading alone is enough, even with no settings under it.
    return sections(customOutput).contains("Battery Power");
}

bool sleepDisabled(std::string_view output) {
    for (const auto& [name, settings] : sections(output)) {
        if (const auto found = settings.find("SleepDisabled");
            found != settings.end() && found->second == "1") {
            return true;
        }
    }
    return false;
}

} // namespace quellin::PmsetParser
