#include "core/parsers/SystemctlParser.h"

#include "core/base/TextLines.h"

#include <array>
#include <utility>

namespace quellin::SystemctlParser {

namespace {

// Every word `systemctl is-enabled` prints, and what it means for a start at boot.
constexpr std::array<std::pair<std::string_view, UnitState>, 13> words{{
    {"enabled", UnitState::enabled},
    {"enabled-runtime", UnitState::enabled},
    {"alias", UnitState::enabled},
    {"generated", UnitState::enabled},
    {"linked", UnitState::disabled},
    {"linked-runtime", UnitState::disabled},
    {"static", UnitState::disabled},
    {"indirect", UnitState::disabled},
    {"disabled", UnitState::disabled},
    {"transient", UnitState::disabled},
    {"masked", UnitState::masked},
    {"masked-runtime", UnitState::masked},
    {"not-found", UnitState::notFound},
}};

} // namespace

std::optional<UnitState> unitState(std::string_view output) {
    const auto answer = fullyTrimmed(output);
    for (const auto& [word, state] : words) {
        if (answer == word) {
            return state;
        }
    }
    // Older systemd says so in a sentence instead of printing not-found.
    if (answer.starts_with("Failed to get unit file state for ") &&
        answer.ends_with(": No such file or directory") &&
        answer.find('\n') == std::string_view::npos) {
        return UnitState::notFound;
    }
    return std::nullopt;
}

} // namespace quellin::SystemctlParser
